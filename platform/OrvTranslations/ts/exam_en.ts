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
    <message id="ID_UploadImageByQRCodeWidget_ScanUploadPhoto">
        <source>Scan to upload a photo</source>
        <translation>Scan to upload a photo</translation>
    </message>
    <message id="ID_UploadPictureByQRC">
        <source>Scan with your phone to upload</source>
        <translation>Scan with your phone to upload</translation>
    </message>
    <message id="ID_Upload_Local_Image">
        <source>Local image</source>
        <translation>Local image</translation>
    </message>
    <message id="ID_Upload_Cloud_Image">
        <source>Cloud disk image</source>
        <translation>Cloud disk image</translation>
    </message>
    <message id="ID_Ok_UploadImageByQRCode">
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message id="ID_Retry">
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
</context>
</TS>
