<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>HourlyForecast</source><translation>توقعات الساعات القادمة</translation></message>
    <message><source>DailyForecast</source><translation>توقعات الأيام القادمة</translation></message>
    <message><source>ChangeAlarmTime</source><translation>تغيير وقت التنبيه</translation></message>
    <message><source>Tomorrow</source><translation>غداً</translation></message>
    <message><source>There are no saved places</source><translation>لا توجد أماكن محفوظة</translation></message>
    <message><source>Remove Place!</source><translation>إزالة المكان!</translation></message>
    <message><source>Do you want to remove</source><translation>هل تريد إزالة</translation></message>
    <message><source>Yes</source><translation>نعم</translation></message>
    <message><source>No</source><translation>لا</translation></message>
    <message><source>Add Place</source><translation>إضافة مكان</translation></message>
    <message><source>Rate us!!!</source><translation>قيّمنا!!!</translation></message>
    <message><source>If you like us Rate us!</source><translation>إن أعجبك التطبيق فقيّمنا!</translation></message>
    <message><source>Rate It Now</source><translation>قيّمه الآن</translation></message>
    <message><source>No, it's bad app</source><translation>لا، التطبيق سيئ</translation></message>
    <message><source>Remind Me Later</source><translation>ذكّرني لاحقاً</translation></message>
</context>
</TS>
