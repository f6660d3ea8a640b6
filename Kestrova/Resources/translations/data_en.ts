<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>Current Place</source><translation>Current Place</translation></message>
    <message><source>Shia Ithna-Ansari</source><translation>Shia Ithna-Ansari</translation></message>
    <message><source>University of Islamic Sciences, Karachi</source><translation>University of Islamic Sciences, Karachi</translation></message>
    <message><source>Islamic Society of North America</source><translation>Islamic Society of North America</translation></message>
    <message><source>Muslim World League</source><translation>Muslim World League</translation></message>
    <message><source>Umm Al-Qura University, Makkah</source><translation>Umm Al-Qura University, Makkah</translation></message>
    <message><source>Egyptian General Authority of Survey</source><translation>Egyptian General Authority of Survey</translation></message>
    <message><source>Institute of Geophysics, University of Tehran</source><translation>Institute of Geophysics, University of Tehran</translation></message>
    <message><source>Gulf Region</source><translation>Gulf Region</translation></message>
    <message><source>Kuwait</source><translation>Kuwait</translation></message>
    <message><source>Qatar</source><translation>Qatar</translation></message>
    <message><source>Majlis Ugama Islam Singapura</source><translation>Majlis Ugama Islam Singapura</translation></message>
    <message><source>Union Organization islamic de France</source><translation>Union Organization islamic de France</translation></message>
    <message><source>Diyanet İşleri Başkanlığı, Turkey</source><translation>Diyanet İşleri Başkanlığı, Turkey</translation></message>
    <message><source>Spiritual Administration of Muslims of Russia</source><translation>Spiritual Administration of Muslims of Russia</translation></message>
    <message><source>Moonsighting Committee Worldwide</source><translation>Moonsighting Committee Worldwide</translation></message>
    <message><source>Good</source><translation>Good</translation></message>
    <message><source>Fair</source><translation>Fair</translation></message>
    <message><source>Moderate</source><translation>Moderate</translation></message>
    <message><source>Poor</source><translation>Poor</translation></message>
    <message><source>Very Poor</source><translation>Very Poor</translation></message>
</context>
</TS>
