<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>Search</source><translation>بحث</translation></message>
    <message><source>Search for city weather</source><translation>ابحث عن طقس مدينة</translation></message>
</context>
</TS>
