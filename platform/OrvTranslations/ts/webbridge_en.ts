<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_XFiles">
        <source>%1 files</source>
        <translation>%1 files</translation>
    </message>
    <message id="ID_AllFiles">
        <source>All files</source>
        <translation>All files</translation>
    </message>
    <message id="ID_Uploading">
        <source>Uploading </source>
        <translation>Uploading </translation>
    </message>
    <message id="ID_timeoutoccurred_OperationCanceled">
        <source>The operation timed out and was cancelled.</source>
        <translation>The operation timed out and was cancelled.</translation>
    </message>
    <message id="ID_Exten_CanNot_AddFile">
        <source>Files cannot be added on the extended screen.</source>
        <translation>Files cannot be added on the extended screen.</translation>
    </message>
    <message id="ID_WebProxyError_ExportPaperWord">
        <source>The paper could not be exported (%1).</source>
        <translation>The paper could not be exported (%1).</translation>
    </message>
    <message id="ID_Reload">
        <source>Reload</source>
        <translation>Reload</translation>
    </message>
</context>
</TS>
