<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>AM</source><translation>ص</translation></message>
    <message><source>PM</source><translation>م</translation></message>
    <message><source>Sun</source><translation>الأحد</translation></message>
    <message><source>Mon</source><translation>الاثنين</translation></message>
    <message><source>Tue</source><translation>الثلاثاء</translation></message>
    <message><source>Wed</source><translation>الأربعاء</translation></message>
    <message><source>Thu</source><translation>الخميس</translation></message>
    <message><source>Fri</source><translation>الجمعة</translation></message>
    <message><source>Sat</source><translation>السبت</translation></message>
    <message><source>New Moon</source><translation>محاق</translation></message>
    <message><source>First Quarter</source><translation>التربيع الأول</translation></message>
    <message><source>Full Moon</source><translation>بدر</translation></message>
    <message><source>Last Quarter</source><translation>التربيع الأخير</translation></message>
    <message><source>N</source><translation>ش</translation></message>
    <message><source>NNE</source><translation>ش ش ق</translation></message>
    <message><source>NE</source><translation>ش ق</translation></message>
    <message><source>ENE</source><translation>ق ش ق</translation></message>
    <message><source>E</source><translation>ق</translation></message>
    <message><source>ESE</source><translation>ق ج ق</translation></message>
    <message><source>SE</source><translation>ج ق</translation></message>
    <message><source>SSE</source><translation>ج ج ق</translation></message>
    <message><source>S</source><translation>ج</translation></message>
    <message><source>SSW</source><translation>ج ج غ</translation></message>
    <message><source>SW</source><translation>ج غ</translation></message>
    <message><source>WSW</source><translation>غ ج غ</translation></message>
    <message><source>W</source><translation>غ</translation></message>
    <message><source>WNW</source><translation>غ ش غ</translation></message>
    <message><source>NW</source><translation>ش غ</translation></message>
    <message><source>NNW</source><translation>ش ش غ</translation></message>
</context>
</TS>
