<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>Refreshing Forecast</source><translation>Refreshing Forecast</translation></message>
    <message><source>Forecast unavailable</source><translation>Forecast unavailable</translation></message>
    <message><source>Unable to update the forecast. Please check your connection and try again.</source><translation>Unable to update the forecast. Please check your connection and try again.</translation></message>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>Language</source><translation>Language</translation></message>
    <message><source>Device Language</source><translation>Device Language</translation></message>
    <message><source>Search</source><translation>Search</translation></message>
    <message><source>Search for city weather</source><translation>Search for city weather</translation></message>
    <message><source>Sample data</source><translation>Sample data</translation></message>
</context>
</TS>
