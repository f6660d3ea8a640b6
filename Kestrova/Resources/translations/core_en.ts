<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>Lang</source><translation>En</translation></message>
    <message><source>AM</source><translation>AM</translation></message>
    <message><source>PM</source><translation>PM</translation></message>
    <message><source>Cancel</source><translation>Cancel</translation></message>
    <message><source>Select</source><translation>Select</translation></message>
</context>
</TS>
