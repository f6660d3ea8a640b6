<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>Weather</source><translation>الطقس</translation></message>
    <message><source>Temp</source><translation>الحرارة</translation></message>
    <message><source>Feels Like</source><translation>الحرارة المحسوسة</translation></message>
    <message><source>Counds in the sky</source><translation>الغيوم في السماء</translation></message>
    <message><source>Visibility</source><translation>مدى الرؤية</translation></message>
    <message><source>Precipitation</source><translation>الهطول</translation></message>
    <message><source>mm</source><translation>ملم</translation></message>
    <message><source>mm Max</source><translation>ملم كحد أقصى</translation></message>
    <message><source>Humidity</source><translation>الرطوبة</translation></message>
    <message><source>Chance</source><translation>الاحتمال</translation></message>
    <message><source>Dew Point</source><translation>نقطة الندى</translation></message>
    <message><source>Perception</source><translation>نوع الهطول</translation></message>
    <message><source>N/A</source><translation>غير متوفر</translation></message>
    <message><source>Gusts</source><translation>الهبات</translation></message>
    <message><source>Direction</source><translation>الاتجاه</translation></message>
    <message><source>Pressure</source><translation>الضغط</translation></message>
    <message><source>Earth</source><translation>الأرض</translation></message>
    <message><source>UV Index</source><translation>مؤشر الأشعة فوق البنفسجية</translation></message>
    <message><source>Sunset</source><translation>الغروب</translation></message>
    <message><source>Moon Phase</source><translation>طور القمر</translation></message>
    <message><source>rain</source><translation>مطر</translation></message>
    <message><source>snow</source><translation>ثلج</translation></message>
    <message><source>sleet</source><translation>مطر متجمد</translation></message>
    <message><source>hail</source><translation>بَرَد</translation></message>
    <message><source>mixed</source><translation>مختلط</translation></message>
    <message><source>Ozone</source><translation>الأوزون</translation></message>
    <message><source>Max</source><translation>العظمى</translation></message>
    <message><source>Min</source><translation>الصغرى</translation></message>
</context>
</TS>
