<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="spaced" tilewidth="6" tileheight="6" spacing="1" margin="2" tilecount="6" columns="3">
 <image source="../img/spaced.png" width="24" height="17"/>
</tileset>
