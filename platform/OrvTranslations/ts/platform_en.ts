<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_MessageBox_Hint">
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message id="ID_MessageBox_Warning">
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message id="ID_MessageBox_Error">
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message id="ID_MessageBox_Question">
        <source>Question</source>
        <translation>Question</translation>
    </message>
    <message id="ID_WebProxyError_Network">
        <source>The network is unavailable (%1). Please try again later.</source>
        <translation>The network is unavailable (%1). Please try again later.</translation>
    </message>
    <message id="ID_WebProxyError_Server">
        <source>The server could not handle the request (%1).</source>
        <translation>The server could not handle the request (%1).</translation>
    </message>
    <message id="ID_WebProxyError_CourseStudentNum">
        <source>The class size could not be read (%1).</source>
        <translation>The class size could not be read (%1).</translation>
    </message>
    <message id="ID_WebProxyError_SchoolSetting">
        <source>The school settings could not be read (%1).</source>
        <translation>The school settings could not be read (%1).</translation>
    </message>
    <message id="ID_FolderIsNotWriteable">
        <source>Files cannot be saved in %1. Choose another folder.</source>
        <translation>Files cannot be saved in %1. Choose another folder.</translation>
    </message>
    <message id="ID_WebProxyError_CloudFileRemoved">
        <source>The file has been removed from the cloud disk.</source>
        <translation>The file has been removed from the cloud disk.</translation>
    </message>
</context>
</TS>
