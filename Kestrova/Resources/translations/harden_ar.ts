<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>too many HTTP redirects</source><translation>عدد كبير جدًا من عمليات إعادة التوجيه</translation></message>
    <message><source>resource exceeds maximum size</source><translation>حجم المورد يتجاوز الحد الأقصى</translation></message>
</context>
</TS>
