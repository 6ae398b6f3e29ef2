<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_More">
        <source>More</source>
        <translation>More</translation>
    </message>
    <message id="ID_Search">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="ID_Search_Friends">
        <source>Search for friends</source>
        <translation>Search for friends</translation>
    </message>
    <message id="ID_AddFriendsByMobileNumber">
        <source>Find people by their mobile number</source>
        <translation>Find people by their mobile number</translation>
    </message>
    <message id="ID_Search_Class">
        <source>Search for classes</source>
        <translation>Search for classes</translation>
    </message>
    <message id="ID_Search_ClassByID">
        <source>Find a class by its number</source>
        <translation>Find a class by its number</translation>
    </message>
    <message id="ID_Search_PublicCourse">
        <source>Search for public courses</source>
        <translation>Search for public courses</translation>
    </message>
    <message id="ID_Search_OpenClassByID">
        <source>Find a public course by its id</source>
        <translation>Find a public course by its id</translation>
    </message>
    <message id="ID_ContactsSearch_NickName">
        <source>Nickname: </source>
        <translation>Nickname: </translation>
    </message>
    <message id="ID_ContactsSearch_Tel">
        <source>Tel: </source>
        <translation>Tel: </translation>
    </message>
    <message id="ID_MailBox2">
        <source>E-mail: </source>
        <translation>E-mail: </translation>
    </message>
    <message id="ID_ContactsSearch_Contain">
        <source>Includes: </source>
        <translation>Includes: </translation>
    </message>
    <message id="ID_ContactsSearch_ClusterID">
        <source>Class number: </source>
        <translation>Class number: </translation>
    </message>
    <message id="ID_SettingsWidget_Class">
        <source>Class: </source>
        <translation>Class: </translation>
    </message>
    <message id="ID_comma1">
        <source>, </source>
        <translation>, </translation>
    </message>
</context>
</TS>
