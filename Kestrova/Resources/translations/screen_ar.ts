<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>Refreshing Forecast</source><translation>جارٍ تحديث التوقعات</translation></message>
    <message><source>Forecast unavailable</source><translation>التوقعات غير متاحة</translation></message>
    <message><source>Unable to update the forecast. Please check your connection and try again.</source><translation>تعذّر تحديث التوقعات. يرجى التحقق من الاتصال والمحاولة مرة أخرى.</translation></message>
    <message><source>OK</source><translation>حسناً</translation></message>
    <message><source>Language</source><translation>اللغة</translation></message>
    <message><source>Device Language</source><translation>لغة الجهاز</translation></message>
    <message><source>Search</source><translation>بحث</translation></message>
    <message><source>Search for city weather</source><translation>ابحث عن طقس مدينة</translation></message>
    <message><source>Sample data</source><translation>بيانات تجريبية</translation></message>
</context>
</TS>
