<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_Information">
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message id="ID_Replace">
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message id="ID_Cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="ID_Copy">
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message id="ID_OK">
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
