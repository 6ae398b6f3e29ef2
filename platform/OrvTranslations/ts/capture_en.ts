<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_Screenshot_Mouse">
        <source>Mouse: drag to select an area</source>
        <translation>Mouse: drag to select an area</translation>
    </message>
    <message id="ID_Screenshot_TouchScreenOneFinger">
        <source>Touch screen: drag one finger to select</source>
        <translation>Touch screen: drag one finger to select</translation>
    </message>
    <message id="ID_Screenshot_OneFinger">
        <source>Drag with one finger or the mouse to capture</source>
        <translation>Drag with one finger or the mouse to capture</translation>
    </message>
    <message id="ID_Screenshot_OneFingerOr">
        <source>Drag with one finger or the mouse to capture, or</source>
        <translation>Drag with one finger or the mouse to capture, or</translation>
    </message>
    <message id="ID_Screenshot_HideClassroom">
        <source>Hide the classroom</source>
        <translation>Hide the classroom</translation>
    </message>
</context>
</TS>
