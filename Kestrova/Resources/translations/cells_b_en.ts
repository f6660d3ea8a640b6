<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>Today</source><translation>Today</translation></message>
    <message><source>Compass</source><translation>Compass</translation></message>
    <message><source>Qibla Direction</source><translation>Qibla Direction</translation></message>
    <message><source>Choose a location to show Qibla</source><translation>Choose a location to show Qibla</translation></message>
    <message><source>Compass unavailable on this device</source><translation>Compass unavailable on this device</translation></message>
    <message><source>Wind Speed:</source><translation>Wind Speed:</translation></message>
    <message><source>km/h</source><translation>km/h</translation></message>
    <message><source>Wind</source><translation>Wind</translation></message>
    <message><source>Sea Level:</source><translation>Sea Level:</translation></message>
    <message><source>M</source><translation>M</translation></message>
</context>
</TS>
