<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_ContactsSelect_SelectedMost">
        <source>You can select at most %1 contacts</source>
        <translation>You can select at most %1 contacts</translation>
    </message>
    <message id="ID_MsgSelect_ContactsSelectMaxTip">
        <source>You can forward to at most %1 chats at a time</source>
        <translation>You can forward to at most %1 chats at a time</translation>
    </message>
    <message id="ID_Cluster_Notice_SelectMaxNum">
        <source>You can select at most %1 classes</source>
        <translation>You can select at most %1 classes</translation>
    </message>
    <message id="ID_ContactsSelect_ClassMembershipHasBeenCapped">
        <source>The class is full: no more members can be added</source>
        <translation>The class is full: no more members can be added</translation>
    </message>
    <message id="ID_ContactsSelect_SelectedMostAtOneTime">
        <source>You can add at most %1 people at a time</source>
        <translation>You can add at most %1 people at a time</translation>
    </message>
    <message id="ID_ContactsSelect_SelectedFriends">
        <source>Selected: %1</source>
        <translation>Selected: %1</translation>
    </message>
    <message id="ID_ContactsSelect_NoGroupMemberSearchResults">
        <source>No matching contacts</source>
        <translation>No matching contacts</translation>
    </message>
    <message id="ID_ContactsSelect_DonotHaveFriendsAndClass">
        <source>You have no friends or classes yet</source>
        <translation>You have no friends or classes yet</translation>
    </message>
    <message id="ID_ContactsSelect_SendToEachOther">
        <source>Notify each other</source>
        <translation>Notify each other</translation>
    </message>
    <message id="ID_ContactsSelect_Default">
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message id="ID_Search">
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message id="ID_allmembers">
        <source>All members</source>
        <translation>All members</translation>
    </message>
    <message id="ID_Edit_CanEdit">
        <source>Can edit</source>
        <translation>Can edit</translation>
    </message>
    <message id="ID_Read_CanRead">
        <source>Can read</source>
        <translation>Can read</translation>
    </message>
    <message id="ID_Remove">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
</context>
</TS>
