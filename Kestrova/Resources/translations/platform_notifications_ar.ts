<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>Missed reminder from %1</source><translation>تذكير فائت من الساعة %1</translation></message>
</context>
</TS>
