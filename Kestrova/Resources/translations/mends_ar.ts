<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>Localizable</name>
    <message><source>The server redirected the request too many times.</source><translation>أعاد الخادم توجيه الطلب مرات كثيرة جدًا.</translation></message>
</context>
</TS>
