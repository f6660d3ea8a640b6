<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>Feels Like:</source><translation>Feels Like:</translation></message>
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
    <message><source>Cities</source><translation>Cities</translation></message>
    <message><source>Add City</source><translation>Add City</translation></message>
    <message><source>Fajr</source><translation>Fajr</translation></message>
    <message><source>Dhuhr</source><translation>Dhuhr</translation></message>
    <message><source>Asr</source><translation>Asr</translation></message>
    <message><source>Maghrib</source><translation>Maghrib</translation></message>
    <message><source>Isha</source><translation>Isha</translation></message>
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
    <message><source>Fine particles matter</source><translation>Fine particles matter</translation></message>
    <message><source>μg/m3</source><translation>μg/m3</translation></message>
    <message><source>pm10</source><translation>pm10</translation></message>
    <message><source>pm25</source><translation>pm25</translation></message>
    <message><source>Refreshing Forecast</source><translation>Refreshing Forecast</translation></message>
    <message><source>Forecast unavailable</source><translation>Forecast unavailable</translation></message>
    <message><source>Unable to update the forecast. Please check your connection and try again.</source><translation>Unable to update the forecast. Please check your connection and try again.</translation></message>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Language</source><translation>Language</translation></message>
    <message><source>Device Language</source><translation>Device Language</translation></message>
    <message><source>Sample data</source><translation>Sample data</translation></message>
</context>
</TS>
