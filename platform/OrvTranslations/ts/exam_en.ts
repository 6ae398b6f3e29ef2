<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_FileConvert_waiting">
        <source>The file is waiting to be converted. Please try again later.</source>
        <translation>The file is waiting to be converted. Please try again later.</translation>
    </message>
    <message id="ID_FileConvert_ing">
        <source>The file is being converted. Please try again later.</source>
        <translation>The file is being converted. Please try again later.</translation>
    </message>
    <message id="ID_FileConvert_Failed">
        <source>The file could not be converted.</source>
        <translation>The file could not be converted.</translation>
    </message>
    <message id="ID_FileConvert_NeedConvertAgain">
        <source>The file must be converted again.</source>
        <translation>The file must be converted again.</translation>
    </message>
</context>
</TS>
