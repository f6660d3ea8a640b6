<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>Feels Like:</source><translation>الحرارة المحسوسة:</translation></message>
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
    <message><source>Cities</source><translation>المدن</translation></message>
    <message><source>Add City</source><translation>إضافة مدينة</translation></message>
    <message><source>Fajr</source><translation>الفجر</translation></message>
    <message><source>Dhuhr</source><translation>الظهر</translation></message>
    <message><source>Asr</source><translation>العصر</translation></message>
    <message><source>Maghrib</source><translation>المغرب</translation></message>
    <message><source>Isha</source><translation>العشاء</translation></message>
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
    <message><source>Fine particles matter</source><translation>الجسيمات الدقيقة</translation></message>
    <message><source>μg/m3</source><translation>مكغ/م³</translation></message>
    <message><source>pm10</source><translation>pm10</translation></message>
    <message><source>pm25</source><translation>pm25</translation></message>
    <message><source>Refreshing Forecast</source><translation>جارٍ تحديث التوقعات</translation></message>
    <message><source>Forecast unavailable</source><translation>التوقعات غير متاحة</translation></message>
    <message><source>Unable to update the forecast. Please check your connection and try again.</source><translation>تعذّر تحديث التوقعات. يرجى التحقق من الاتصال والمحاولة مرة أخرى.</translation></message>
    <message><source>OK</source><translation>حسناً</translation></message>
    <message><source>Language</source><translation>اللغة</translation></message>
    <message><source>Device Language</source><translation>لغة الجهاز</translation></message>
    <message><source>Sample data</source><translation>بيانات تجريبية</translation></message>
</context>
</TS>
