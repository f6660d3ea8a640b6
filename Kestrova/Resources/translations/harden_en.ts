<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>too many HTTP redirects</source><translation>too many HTTP redirects</translation></message>
    <message><source>resource exceeds maximum size</source><translation>resource exceeds maximum size</translation></message>
</context>
</TS>
