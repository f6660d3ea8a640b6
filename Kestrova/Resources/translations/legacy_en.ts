<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>HourlyForecast</source><translation>Hourly Forecast</translation></message>
    <message><source>DailyForecast</source><translation>Daily Forecast</translation></message>
    <message><source>ChangeAlarmTime</source><translation>Change Alarm Time</translation></message>
    <message><source>Tomorrow</source><translation>Tomorrow</translation></message>
    <message><source>There are no saved places</source><translation>There are no saved places</translation></message>
    <message><source>Remove Place!</source><translation>Remove Place!</translation></message>
    <message><source>Do you want to remove</source><translation>Do you want to remove</translation></message>
    <message><source>Yes</source><translation>Yes</translation></message>
    <message><source>No</source><translation>No</translation></message>
    <message><source>Add Place</source><translation>Add Place</translation></message>
    <message><source>Rate us!!!</source><translation>Rate us!!!</translation></message>
    <message><source>If you like us Rate us!</source><translation>If you like us Rate us!</translation></message>
    <message><source>Rate It Now</source><translation>Rate It Now</translation></message>
    <message><source>No, it's bad app</source><translation>No, it's bad app</translation></message>
    <message><source>Remind Me Later</source><translation>Remind Me Later</translation></message>
</context>
</TS>
