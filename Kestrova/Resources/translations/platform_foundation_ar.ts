<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>too many HTTP redirects</source><translation>عدد كبير جدًا من عمليات إعادة التوجيه</translation></message>
    <message><source>resource exceeds maximum size</source><translation>حجم المورد يتجاوز الحد الأقصى</translation></message>
    <message><source>cancelled</source><translation>تم الإلغاء</translation></message>
    <message><source>unsupported URL</source><translation>عنوان URL غير مدعوم</translation></message>
    <message><source>The request timed out.</source><translation>انتهت مهلة الطلب.</translation></message>
    <message><source>A server with the specified hostname could not be found.</source><translation>تعذر العثور على خادم باسم المضيف المحدد.</translation></message>
    <message><source>Could not connect to the server.</source><translation>تعذر الاتصال بالخادم.</translation></message>
    <message><source>The network connection was lost.</source><translation>انقطع الاتصال بالشبكة.</translation></message>
    <message><source>The Internet connection appears to be offline.</source><translation>يبدو أن الاتصال بالإنترنت غير متوفر.</translation></message>
    <message><source>The resource could not be loaded because the App Transport Security policy requires the use of a secure connection.</source><translation>تعذر تحميل المورد لأن سياسة أمان النقل تتطلب اتصالاً آمنًا.</translation></message>
    <message><source>An SSL error has occurred and a secure connection to the server cannot be made.</source><translation>حدث خطأ في SSL ويتعذر إجراء اتصال آمن بالخادم.</translation></message>
    <message><source>The certificate for this server is invalid.</source><translation>شهادة هذا الخادم غير صالحة.</translation></message>
    <message><source>An unknown error occurred.</source><translation>حدث خطأ غير معروف.</translation></message>
</context>
</TS>
