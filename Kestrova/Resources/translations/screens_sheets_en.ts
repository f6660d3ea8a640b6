<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>Weather</source><translation>Weather</translation></message>
    <message><source>Temp</source><translation>Temperature</translation></message>
    <message><source>Feels Like</source><translation>Feels Like</translation></message>
    <message><source>Counds in the sky</source><translation>Clouds in the sky</translation></message>
    <message><source>Visibility</source><translation>Visibility</translation></message>
    <message><source>Precipitation</source><translation>Precipitation</translation></message>
    <message><source>mm</source><translation>mm</translation></message>
    <message><source>mm Max</source><translation>mm max</translation></message>
    <message><source>Humidity</source><translation>Humidity</translation></message>
    <message><source>Chance</source><translation>Chance</translation></message>
    <message><source>Dew Point</source><translation>Dew Point</translation></message>
    <message><source>Perception</source><translation>Precipitation type</translation></message>
    <message><source>N/A</source><translation>N/A</translation></message>
    <message><source>Gusts</source><translation>Gusts</translation></message>
    <message><source>Direction</source><translation>Direction</translation></message>
    <message><source>Pressure</source><translation>Pressure</translation></message>
    <message><source>Earth</source><translation>Earth</translation></message>
    <message><source>UV Index</source><translation>UV Index</translation></message>
    <message><source>Sunset</source><translation>Sunset</translation></message>
    <message><source>Moon Phase</source><translation>Moon Phase</translation></message>
    <message><source>rain</source><translation>Rain</translation></message>
    <message><source>snow</source><translation>Snow</translation></message>
    <message><source>sleet</source><translation>Sleet</translation></message>
    <message><source>hail</source><translation>Hail</translation></message>
    <message><source>mixed</source><translation>Mixed</translation></message>
    <message><source>Ozone</source><translation>Ozone</translation></message>
    <message><source>Max</source><translation>Max</translation></message>
    <message><source>Min</source><translation>Min</translation></message>
</context>
</TS>
