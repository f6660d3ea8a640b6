<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>Search</source><translation>Search</translation></message>
    <message><source>Search for city weather</source><translation>Search for city weather</translation></message>
</context>
</TS>
