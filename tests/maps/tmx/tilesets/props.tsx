<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="props" tilewidth="8" tileheight="16" tilecount="2" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <image width="8" height="16" source="../img/props/barrel.png"/>
  <animation>
   <frame tileid="0" duration="200"/>
   <frame tileid="3" duration="250"/>
  </animation>
 </tile>
 <tile id="3">
  <image width="8" height="8" source="../img/props/cup.png"/>
 </tile>
</tileset>
