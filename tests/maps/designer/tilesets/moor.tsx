<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="moor" tilewidth="32" tileheight="32" tilecount="8" columns="4">
 <image source="../art/moor.png" width="128" height="64"/>
 <tile id="3">
  <animation><frame tileid="3" duration="400"/><frame tileid="4" duration="300"/><frame tileid="5" duration="500"/></animation>
 </tile>
</tileset>
