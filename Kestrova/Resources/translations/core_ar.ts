<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>Lang</source><translation>Ar</translation></message>
    <message><source>AM</source><translation>ص</translation></message>
    <message><source>PM</source><translation>م</translation></message>
    <message><source>Cancel</source><translation>إلغاء</translation></message>
    <message><source>Select</source><translation>اختيار</translation></message>
</context>
</TS>
