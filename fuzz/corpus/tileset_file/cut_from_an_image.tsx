<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="ground" tilewidth="16" tileheight="16" tilecount="12" columns="4" margin="1" spacing="2">
 <image source="../assets/tiles.png" width="64" height="48"/>
 <tile id="1" type="Water"><properties><property name="deep" type="bool" value="true"/></properties>
  <animation><frame tileid="1" duration="100"/><frame tileid="11" duration="0"/></animation></tile>
</tileset>
