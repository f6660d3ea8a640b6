<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>AM</source><translation>AM</translation></message>
    <message><source>PM</source><translation>PM</translation></message>
    <message><source>Sun</source><translation>Sun</translation></message>
    <message><source>Mon</source><translation>Mon</translation></message>
    <message><source>Tue</source><translation>Tue</translation></message>
    <message><source>Wed</source><translation>Wed</translation></message>
    <message><source>Thu</source><translation>Thu</translation></message>
    <message><source>Fri</source><translation>Fri</translation></message>
    <message><source>Sat</source><translation>Sat</translation></message>
    <message><source>New Moon</source><translation>New Moon</translation></message>
    <message><source>First Quarter</source><translation>First Quarter</translation></message>
    <message><source>Full Moon</source><translation>Full Moon</translation></message>
    <message><source>Last Quarter</source><translation>Last Quarter</translation></message>
    <message><source>N</source><translation>N</translation></message>
    <message><source>NNE</source><translation>NNE</translation></message>
    <message><source>NE</source><translation>NE</translation></message>
    <message><source>ENE</source><translation>ENE</translation></message>
    <message><source>E</source><translation>E</translation></message>
    <message><source>ESE</source><translation>ESE</translation></message>
    <message><source>SE</source><translation>SE</translation></message>
    <message><source>SSE</source><translation>SSE</translation></message>
    <message><source>S</source><translation>S</translation></message>
    <message><source>SSW</source><translation>SSW</translation></message>
    <message><source>SW</source><translation>SW</translation></message>
    <message><source>WSW</source><translation>WSW</translation></message>
    <message><source>W</source><translation>W</translation></message>
    <message><source>WNW</source><translation>WNW</translation></message>
    <message><source>NW</source><translation>NW</translation></message>
    <message><source>NNW</source><translation>NNW</translation></message>
</context>
</TS>
