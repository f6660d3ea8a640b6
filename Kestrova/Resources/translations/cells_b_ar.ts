<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>Today</source><translation>اليوم</translation></message>
    <message><source>Compass</source><translation>البوصلة</translation></message>
    <message><source>Qibla Direction</source><translation>اتجاه القبلة</translation></message>
    <message><source>Choose a location to show Qibla</source><translation>اختر موقعًا لعرض اتجاه القبلة</translation></message>
    <message><source>Compass unavailable on this device</source><translation>البوصلة غير متوفرة على هذا الجهاز</translation></message>
    <message><source>Wind Speed:</source><translation>سرعة الرياح:</translation></message>
    <message><source>km/h</source><translation>كم/س</translation></message>
    <message><source>Wind</source><translation>الرياح</translation></message>
    <message><source>Sea Level:</source><translation>الارتفاع عن سطح البحر:</translation></message>
    <message><source>M</source><translation>م</translation></message>
</context>
</TS>
