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
    <message id="ID_ImageFiles">
        <source>Pictures</source>
        <translation>Pictures</translation>
    </message>
    <message id="ID_SelectImages">
        <source>Select images</source>
        <translation>Select images</translation>
    </message>
    <message id="ID_Homework_ImageCanNotExceed25M">
        <source>These images are larger than 25 MB: %1</source>
        <translation>These images are larger than 25 MB: %1</translation>
    </message>
    <message id="ID_Homework_HeightWidthCanNotExceed10000px">
        <source>These images are 10000 pixels wide or high or more: %1</source>
        <translation>These images are 10000 pixels wide or high or more: %1</translation>
    </message>
    <message id="ID_CloudDisk_My">
        <source>My cloud disk</source>
        <translation>My cloud disk</translation>
    </message>
    <message id="ID_NeedUpdate_For_PreLessonPkg_Old">
        <source>Lesson packages need a newer version of the client. Update now?</source>
        <translation>Lesson packages need a newer version of the client. Update now?</translation>
    </message>
    <message id="ID_Upgrade">
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message id="ID_Upgradenow_immediately">
        <source>Update now</source>
        <translation>Update now</translation>
    </message>
    <message id="ID_UpgradeLater">
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message id="ID_ChatMessageMicrolectureInvite_Microlecture">
        <source>Micro-lecture</source>
        <translation>Micro-lecture</translation>
    </message>
</context>
</TS>
