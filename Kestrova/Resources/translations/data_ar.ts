<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>Current Place</source><translation>الموقع الحالي</translation></message>
    <message><source>Shia Ithna-Ansari</source><translation>الشيعة الاثنا عشرية</translation></message>
    <message><source>University of Islamic Sciences, Karachi</source><translation>جامعة العلوم الإسلامية، كراتشي</translation></message>
    <message><source>Islamic Society of North America</source><translation>الجمعية الإسلامية لأمريكا الشمالية</translation></message>
    <message><source>Muslim World League</source><translation>رابطة العالم الإسلامي</translation></message>
    <message><source>Umm Al-Qura University, Makkah</source><translation>جامعة أم القرى، مكة المكرمة</translation></message>
    <message><source>Egyptian General Authority of Survey</source><translation>الهيئة المصرية العامة للمساحة</translation></message>
    <message><source>Institute of Geophysics, University of Tehran</source><translation>معهد الجيوفيزياء، جامعة طهران</translation></message>
    <message><source>Gulf Region</source><translation>منطقة الخليج</translation></message>
    <message><source>Kuwait</source><translation>الكويت</translation></message>
    <message><source>Qatar</source><translation>قطر</translation></message>
    <message><source>Majlis Ugama Islam Singapura</source><translation>المجلس الديني الإسلامي في سنغافورة</translation></message>
    <message><source>Union Organization islamic de France</source><translation>اتحاد المنظمات الإسلامية في فرنسا</translation></message>
    <message><source>Diyanet İşleri Başkanlığı, Turkey</source><translation>رئاسة الشؤون الدينية، تركيا</translation></message>
    <message><source>Spiritual Administration of Muslims of Russia</source><translation>الإدارة الدينية لمسلمي روسيا</translation></message>
    <message><source>Moonsighting Committee Worldwide</source><translation>لجنة رؤية الهلال العالمية</translation></message>
    <message><source>Good</source><translation>جيدة</translation></message>
    <message><source>Fair</source><translation>مقبولة</translation></message>
    <message><source>Moderate</source><translation>متوسطة</translation></message>
    <message><source>Poor</source><translation>سيئة</translation></message>
    <message><source>Very Poor</source><translation>سيئة جدًا</translation></message>
</context>
</TS>
