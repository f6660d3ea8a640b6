<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>24 Hourly Forecast</source><translation>24 Hourly Forecast</translation></message>
    <message><source>Daily Forecast</source><translation>Daily Forecast</translation></message>
    <message><source>Prayer Times</source><translation>Prayer Times</translation></message>
    <message><source>Next prayer</source><translation>Next prayer</translation></message>
    <message><source>Sunrise</source><translation>Sunrise</translation></message>
    <message><source>Air Quality</source><translation>Air Quality</translation></message>
    <message><source>Pollution</source><translation>Pollution</translation></message>
    <message><source>Carbon monoxide</source><translation>Carbon monoxide</translation></message>
    <message><source>Nitrogen dioxide</source><translation>Nitrogen dioxide</translation></message>
    <message><source>Coarse particulate matter</source><translation>Coarse particulate matter</translation></message>
    <message><source>Ozone</source><translation>Ozone</translation></message>
    <message><source>Fine particles matter</source><translation>Fine particles matter</translation></message>
    <message><source>μg/m3</source><translation>μg/m3</translation></message>
    <message><source>pm10</source><translation>pm10</translation></message>
    <message><source>pm25</source><translation>pm25</translation></message>
    <message><source>Alarm Time:</source><translation>Alarm Time:</translation></message>
    <message><source>Max</source><translation>Max</translation></message>
    <message><source>Min</source><translation>Min</translation></message>
</context>
</TS>
