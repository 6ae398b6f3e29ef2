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
    <message id="ID_ImagePreview">
        <source>Image preview</source>
        <translation>Image preview</translation>
    </message>
    <message id="ID_Print">
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message id="ID_min">
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message id="ID_max">
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message id="ID_restore">
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message id="ID_Close">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="ID_ViewOriginnalImage">
        <source>View original</source>
        <translation>View original</translation>
    </message>
    <message id="ID_ImagePreview_Edit">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="ID_MessageBeenRecalled">
        <source>This message has been recalled.</source>
        <translation>This message has been recalled.</translation>
    </message>
    <message id="ID_MessageBeenBlocked">
        <source>This message has been blocked.</source>
        <translation>This message has been blocked.</translation>
    </message>
    <message id="ID_ChatImagePreview_downloading">
        <source>Downloading…</source>
        <translation>Downloading…</translation>
    </message>
    <message id="ID_downloadfailed">
        <source>Download failed</source>
        <translation>Download failed</translation>
    </message>
    <message id="ID_ChatMessageExam_Transmit">
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message id="ID_Download">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="ID_Untitledimage">
        <source>Untitled image</source>
        <translation>Untitled image</translation>
    </message>
    <message id="ID_SaveImageAs">
        <source>Save picture as</source>
        <translation>Save picture as</translation>
    </message>
    <message id="ID_ImageFiles_JpgPngJpegBmp">
        <source>Pictures (*.jpg *.png *.jpeg *.bmp)</source>
        <translation>Pictures (*.jpg *.png *.jpeg *.bmp)</translation>
    </message>
    <message id="ID_CloudDisk_My">
        <source>My cloud disk</source>
        <translation>My cloud disk</translation>
    </message>
    <message id="ID_SaveSuccessfully">
        <source>Saved</source>
        <translation>Saved</translation>
    </message>
    <message id="ID_TheFileEncounteredProblem">
        <source>Something is wrong with this file. Try again later.</source>
        <translation>Something is wrong with this file. Try again later.</translation>
    </message>
    <message id="ID_Printing_preparation">
        <source>Preparing to print</source>
        <translation>Preparing to print</translation>
    </message>
    <message id="ID_Cancel_Printing">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="ID_Printing_Error">
        <source>The file could not be printed. Try again.</source>
        <translation>The file could not be printed. Try again.</translation>
    </message>
    <message id="ID_Iknow">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="ID_emptyfile">
        <source>The file is empty.</source>
        <translation>The file is empty.</translation>
    </message>
    <message id="ID_pdfform_EncryptedFileNotSupported">
        <source>Password-protected PDF files cannot be printed.</source>
        <translation>Password-protected PDF files cannot be printed.</translation>
    </message>
    <message id="ID_pdfform_ParseFileError">
        <source>The PDF file could not be read.</source>
        <translation>The PDF file could not be read.</translation>
    </message>
    <message id="ID_PrintDevice_Error">
        <source>No printer is available. Connect a printer and try again.</source>
        <translation>No printer is available. Connect a printer and try again.</translation>
    </message>
    <message id="ID_Ok">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="ID_Open">
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message id="ID_OpenFolder">
        <source>Show in folder</source>
        <translation>Show in folder</translation>
    </message>
</context>
</TS>
