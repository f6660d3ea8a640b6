<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>24 Hourly Forecast</source><translation>توقعات 24 ساعة</translation></message>
    <message><source>Daily Forecast</source><translation>التوقعات اليومية</translation></message>
    <message><source>Prayer Times</source><translation>مواقيت الصلاة</translation></message>
    <message><source>Next prayer</source><translation>الصلاة القادمة</translation></message>
    <message><source>Sunrise</source><translation>الشروق</translation></message>
    <message><source>Air Quality</source><translation>جودة الهواء</translation></message>
    <message><source>Pollution</source><translation>التلوث</translation></message>
    <message><source>Carbon monoxide</source><translation>أول أكسيد الكربون</translation></message>
    <message><source>Nitrogen dioxide</source><translation>ثاني أكسيد النيتروجين</translation></message>
    <message><source>Coarse particulate matter</source><translation>الجسيمات الخشنة</translation></message>
    <message><source>Ozone</source><translation>الأوزون</translation></message>
    <message><source>Fine particles matter</source><translation>الجسيمات الدقيقة</translation></message>
    <message><source>μg/m3</source><translation>مكغ/م³</translation></message>
    <message><source>pm10</source><translation>pm10</translation></message>
    <message><source>pm25</source><translation>pm25</translation></message>
    <message><source>Alarm Time:</source><translation>وقت التنبيه:</translation></message>
    <message><source>Max</source><translation>العظمى</translation></message>
    <message><source>Min</source><translation>الصغرى</translation></message>
</context>
</TS>
