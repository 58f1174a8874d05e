<tileset name="props" tilewidth="32" tileheight="32" tilecount="2" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0"><image width="8" height="8" source="../assets/narrow.png"/></tile>
 <tile id="9"><image width="128" height="48" source="/absolute/sheet.png"/>
  <animation><frame tileid="0" duration="50"/><frame tileid="9" duration="60"/></animation></tile>
</tileset>