<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_ReplacePrepareWithThisDevice">
        <source>This account is preparing the lesson on another device. Prepare it on this device instead?</source>
        <translation>This account is preparing the lesson on another device. Prepare it on this device instead?</translation>
    </message>
    <message id="ID_imsignalobject_SomeOneOfMicrolectures">
        <source>%1&apos;s micro-lecture </source>
        <translation>%1&apos;s micro-lecture </translation>
    </message>
</context>
</TS>
