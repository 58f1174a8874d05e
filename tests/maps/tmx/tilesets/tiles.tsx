<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="tiles" tilewidth="8" tileheight="8" spacing="0" margin="0" tilecount="8" columns="4">
 <image source="../img/tiles.png" width="32" height="16"/>
 <tile id="1">
  <animation>
   <frame tileid="1" duration="100"/>
   <frame tileid="2" duration="0"/>
   <frame tileid="5" duration="150"/>
  </animation>
 </tile>
</tileset>
