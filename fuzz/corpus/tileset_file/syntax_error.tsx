<tileset name="t">
 <image source="t.png"
</tileset>
