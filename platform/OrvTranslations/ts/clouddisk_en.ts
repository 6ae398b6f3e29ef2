<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_Courseware">
        <source>Courseware</source>
        <translation>Courseware</translation>
    </message>
    <message id="ID_TaskResource">
        <source>Task resources</source>
        <translation>Task resources</translation>
    </message>
    <message id="ID_SelectFiles">
        <source>Select files</source>
        <translation>Select files</translation>
    </message>
</context>
</TS>
