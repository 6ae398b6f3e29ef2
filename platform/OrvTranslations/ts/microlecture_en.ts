<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_Stop">
        <source>Finish</source>
        <translation>Finish</translation>
    </message>
    <message id="ID_microlecture_Continue">
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message id="ID_QtAVvideoshow_ErrorWithTwoParameter">
        <source>Error: %1, %2</source>
        <translation>Error: %1, %2</translation>
    </message>
    <message id="ID_microlectureform_ErrorTryReOpen">
        <source>The video cannot be played. Please open it again.</source>
        <translation>The video cannot be played. Please open it again.</translation>
    </message>
    <message id="ID_microlecturepreview_MicrolecturePreview">
        <source>Micro-lecture preview</source>
        <translation>Micro-lecture preview</translation>
    </message>
</context>
</TS>
