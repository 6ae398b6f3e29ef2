<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_Copy">
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message id="ID_SAVE_SaveAs">
        <source>Save as</source>
        <translation>Save as</translation>
    </message>
    <message id="ID_imagepreviewmenu_Transmit">
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message id="ID_imagepreviewmenu_SaveToCloud">
        <source>Save to cloud disk</source>
        <translation>Save to cloud disk</translation>
    </message>
    <message id="ID_imagepreviewmenu_IdentifyQRCode">
        <source>Identify QR code</source>
        <translation>Identify QR code</translation>
    </message>
    <message id="ID_Edit">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="ID_Delete">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="ID_SaveImage_Failed">
        <source>The image could not be saved. Check the folder and the free space, then try again.</source>
        <translation>The image could not be saved. Check the folder and the free space, then try again.</translation>
    </message>
</context>
</TS>
