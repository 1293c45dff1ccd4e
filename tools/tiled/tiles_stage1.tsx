<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="tiles_stage1" tilewidth="16" tileheight="16" tilecount="7" columns="7">
 <image source="tiles_stage1.png" width="112" height="16"/>
 <tile id="0" type="Ground">
  <properties>
   <property name="frame" value="ground_top"/>
  </properties>
 </tile>
 <tile id="1" type="Ground">
  <properties>
   <property name="frame" value="ground_fill"/>
  </properties>
 </tile>
 <tile id="2" type="Ground">
  <properties>
   <property name="frame" value="wall"/>
  </properties>
 </tile>
 <tile id="3" type="Platform">
  <properties>
   <property name="frame" value="platform"/>
  </properties>
 </tile>
 <tile id="4" type="Spikes">
  <properties>
   <property name="frame" value="spikes"/>
  </properties>
 </tile>
 <tile id="5" type="Ground">
  <properties>
   <property name="frame" value="ground_top_left"/>
  </properties>
 </tile>
 <tile id="6" type="Ground">
  <properties>
   <property name="frame" value="ground_top_right"/>
  </properties>
 </tile>
</tileset>
