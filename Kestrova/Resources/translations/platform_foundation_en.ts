<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Localizable</name>
    <message><source>too many HTTP redirects</source><translation>too many HTTP redirects</translation></message>
    <message><source>resource exceeds maximum size</source><translation>resource exceeds maximum size</translation></message>
    <message><source>cancelled</source><translation>cancelled</translation></message>
    <message><source>unsupported URL</source><translation>unsupported URL</translation></message>
    <message><source>The request timed out.</source><translation>The request timed out.</translation></message>
    <message><source>A server with the specified hostname could not be found.</source><translation>A server with the specified hostname could not be found.</translation></message>
    <message><source>Could not connect to the server.</source><translation>Could not connect to the server.</translation></message>
    <message><source>The network connection was lost.</source><translation>The network connection was lost.</translation></message>
    <message><source>The Internet connection appears to be offline.</source><translation>The Internet connection appears to be offline.</translation></message>
    <message><source>The resource could not be loaded because the App Transport Security policy requires the use of a secure connection.</source><translation>The resource could not be loaded because the App Transport Security policy requires the use of a secure connection.</translation></message>
    <message><source>An SSL error has occurred and a secure connection to the server cannot be made.</source><translation>An SSL error has occurred and a secure connection to the server cannot be made.</translation></message>
    <message><source>The certificate for this server is invalid.</source><translation>The certificate for this server is invalid.</translation></message>
    <message><source>An unknown error occurred.</source><translation>An unknown error occurred.</translation></message>
</context>
</TS>
