<tileset name="t" tilecount="2" columns="2">
 <image source="t.png" width="32" height="16"/>
 <tile id="0"><animation><frame tileid="7" duration="10"/></animation></tile></tileset>