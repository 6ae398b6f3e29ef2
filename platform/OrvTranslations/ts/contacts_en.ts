<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_ContactsTreeModel_MyGroups">
        <source>My groups</source>
        <translation>My groups</translation>
    </message>
    <message id="ID_ContactsTreeModel_MyFriends">
        <source>My friends</source>
        <translation>My friends</translation>
    </message>
    <message id="ID_ContactsSearch_PublicCourse">
        <source>Public courses</source>
        <translation>Public courses</translation>
    </message>
    <message id="ID_ContactsTreeModel_NewFriends">
        <source>New friends</source>
        <translation>New friends</translation>
    </message>
    <message id="ID_Cluster_Notice_RecentlyTag">
        <source>Recent chats</source>
        <translation>Recent chats</translation>
    </message>
    <message id="ID_Utils_AccountCancelled">
        <source>Account cancelled</source>
        <translation>Account cancelled</translation>
    </message>
    <message id="ID_Utils_CancelledBrief">
        <source>Cancelled</source>
        <translation>Cancelled</translation>
    </message>
    <message id="ID_Utils_CancelledSuffix">
        <source>(account cancelled)</source>
        <translation>(account cancelled)</translation>
    </message>
    <message id="ID_Utils_CancelledSuffixBrief">
        <source>(cancelled)</source>
        <translation>(cancelled)</translation>
    </message>
    <message id="ID_Friend">
        <source>Friends</source>
        <translation>Friends</translation>
    </message>
    <message id="ID_Cluster">
        <source>Classes</source>
        <translation>Classes</translation>
    </message>
    <message id="ID_SearchWholeNetwork">
        <source>Search the whole network</source>
        <translation>Search the whole network</translation>
    </message>
    <message id="ID_ContactsSortFilter_GroupName">
        <source>Class name</source>
        <translation>Class name</translation>
    </message>
    <message id="ID_ContactsSortFilter_NickName">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="ID_ContactsSortFilter_Telephone">
        <source>Telephone</source>
        <translation>Telephone</translation>
    </message>
    <message id="ID_ContactsSortFilter_ClassID">
        <source>Class number</source>
        <translation>Class number</translation>
    </message>
    <message id="ID_ContactsSortFilter_PublicCourseName">
        <source>Course name</source>
        <translation>Course name</translation>
    </message>
    <message id="ID_ContactsSortFilter_Include">
        <source>Member</source>
        <translation>Member</translation>
    </message>
</context>
</TS>
