<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_imageeditor_PictureEditing">
        <source>Edit picture</source>
        <translation>Edit picture</translation>
    </message>
    <message id="ID_AdaptiveImageSize">
        <source>Fit to window</source>
        <translation>Fit to window</translation>
    </message>
    <message id="ID_Done">
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="ID_HomeworkImagePreview_EditsLost">
        <source>Rotating the picture removes what you drew on it. Rotate anyway?</source>
        <translation>Rotating the picture removes what you drew on it. Rotate anyway?</translation>
    </message>
    <message id="ID_SelectImage">
        <source>Choose a picture</source>
        <translation>Choose a picture</translation>
    </message>
    <message id="ID_ImageFiles">
        <source>Pictures</source>
        <translation>Pictures</translation>
    </message>
    <message id="ID_SaveImageAs">
        <source>Save picture as</source>
        <translation>Save picture as</translation>
    </message>
    <message id="ID_ImageFiles_JpgPngJpegBmp">
        <source>Pictures (*.jpg *.png *.jpeg *.bmp)</source>
        <translation>Pictures (*.jpg *.png *.jpeg *.bmp)</translation>
    </message>
    <message id="ID_SaveSuccessfully">
        <source>Saved</source>
        <translation>Saved</translation>
    </message>
    <message id="ID_CloudDisk_My">
        <source>My cloud disk</source>
        <translation>My cloud disk</translation>
    </message>
    <message id="ID_SelectMove_And">
        <source>Select and move</source>
        <translation>Select and move</translation>
    </message>
    <message id="ID_PaintBrush">
        <source>Pen</source>
        <translation>Pen</translation>
    </message>
    <message id="ID_Eraser">
        <source>Eraser</source>
        <translation>Eraser</translation>
    </message>
    <message id="ID_TextBox_tool">
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message id="ID_LoadImage">
        <source>Insert a picture</source>
        <translation>Insert a picture</translation>
    </message>
    <message id="ID_Screenshot">
        <source>Screenshot</source>
        <translation>Screenshot</translation>
    </message>
    <message id="ID_FrameSelection">
        <source>Frame selection</source>
        <translation>Frame selection</translation>
    </message>
    <message id="ID_FreeSelection">
        <source>Free selection</source>
        <translation>Free selection</translation>
    </message>
    <message id="ID_ScreenshotHide">
        <source>Screenshot, hiding this window</source>
        <translation>Screenshot, hiding this window</translation>
    </message>
    <message id="ID_Yes">
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message id="ID_No">
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
</TS>
