<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>Select</source><translation>اختيار</translation></message>
    <message><source>Alarm Time:</source><translation>وقت التنبيه:</translation></message>
</context>
</TS>
