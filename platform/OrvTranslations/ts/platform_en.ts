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
    <message id="ID_WebProxyError_PicQcode">
        <source>The QR code for uploading photos could not be made (%1).</source>
        <translation>The QR code for uploading photos could not be made (%1).</translation>
    </message>
    <message id="ID_FolderIsNotWriteable">
        <source>Files cannot be saved in %1. Choose another folder.</source>
        <translation>Files cannot be saved in %1. Choose another folder.</translation>
    </message>
    <message id="ID_WebProxyError_CloudFileRemoved">
        <source>The file has been removed from the cloud disk.</source>
        <translation>The file has been removed from the cloud disk.</translation>
    </message>
    <message id="ID_WebProxyError_OpenCourseUrl">
        <source>The class's invitation link could not be fetched (%1).</source>
        <translation>The class's invitation link could not be fetched (%1).</translation>
    </message>
    <message id="ID_WebProxyError_SchoolAuthInfo">
        <source>The school's details could not be read (%1).</source>
        <translation>The school's details could not be read (%1).</translation>
    </message>
    <message id="ID_WebProxyError_PublicClassUrl">
        <source>The public class's link could not be fetched (%1).</source>
        <translation>The public class's link could not be fetched (%1).</translation>
    </message>
    <message id="ID_WebProxyError_OnlineDocAddAuth">
        <source>The collaborators could not be added (%1).</source>
        <translation>The collaborators could not be added (%1).</translation>
    </message>
    <message id="ID_QRCode_GenerateFailed">
        <source>The QR code could not be made</source>
        <translation>The QR code could not be made</translation>
    </message>
    <message id="ID_QRCode_Refresh">
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message id="ID_LessonInfo_Minutes">
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message id="ID_SaveToCloudDisk_UploadFailed">
        <source>%1 could not be saved to the cloud disk. Try again later.</source>
        <translation>%1 could not be saved to the cloud disk. Try again later.</translation>
    </message>
    <message id="ID_WebProxyError_UploadExamFile">
        <source>The image could not be uploaded (%1).</source>
        <translation>The image could not be uploaded (%1).</translation>
    </message>
    <message id="ID_WebProxyError_UploadHomeworkFile">
        <source>The cloud file could not be used (%1).</source>
        <translation>The cloud file could not be used (%1).</translation>
    </message>
</context>
</TS>
