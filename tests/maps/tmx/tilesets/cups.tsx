<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="cups" tilewidth="8" tileheight="8" spacing="0" margin="0" tilecount="2" columns="2">
 <image source="../img/cups.png" width="16" height="8"/>
</tileset>
