<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>Select</source><translation>Select</translation></message>
    <message><source>Alarm Time:</source><translation>Alarm Time:</translation></message>
</context>
</TS>
