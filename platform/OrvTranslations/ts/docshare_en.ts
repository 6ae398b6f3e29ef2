<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_ShareToVeltra">
        <source>Share to Veltra</source>
        <translation>Share to Veltra</translation>
    </message>
    <message id="ID_documentmember_Author">
        <source>Author</source>
        <translation>Author</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_AddCollaborators">
        <source>Add collaborators</source>
        <translation>Add collaborators</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_CopyLink">
        <source>Copy link</source>
        <translation>Copy link</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_Editable">
        <source>Editable</source>
        <translation>Editable</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_InvitationSucc">
        <source>Invitation sent</source>
        <translation>Invitation sent</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_InviteCollaborate">
        <source>Invite to collaborate</source>
        <translation>Invite to collaborate</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_InviteFriendsOrVeltra">
        <source>Invite friends or classes to edit together</source>
        <translation>Invite friends or classes to edit together</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_InvitedClasses">
        <source>%1 classes invited to collaborate</source>
        <translation>%1 classes invited to collaborate</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_InvitedPeople">
        <source>%1 people invited to collaborate</source>
        <translation>%1 people invited to collaborate</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_InvitedSomeOneIncollaboration">
        <source>%1 classes and %2 people invited to collaborate</source>
        <translation>%1 classes and %2 people invited to collaborate</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_OnlyCollaboratorsCanAccess">
        <source>Only collaborators can open the document</source>
        <translation>Only collaborators can open the document</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_OpenLinkPublicSharing">
        <source>Anyone with the link can open the document</source>
        <translation>Anyone with the link can open the document</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_ShareInPublic">
        <source>Share by link</source>
        <translation>Share by link</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_ShareViaWechat">
        <source>Scan to share</source>
        <translation>Scan to share</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_Viewable">
        <source>Viewable</source>
        <translation>Viewable</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_copied">
        <source>The link has been copied</source>
        <translation>The link has been copied</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_linkCanEditDoc">
        <source>Anyone with the link can edit the document</source>
        <translation>Anyone with the link can edit the document</translation>
    </message>
    <message id="ID_orvdocumentsharewidget_linkCanSeeDoc">
        <source>Anyone with the link can view the document</source>
        <translation>Anyone with the link can view the document</translation>
    </message>
</context>
</TS>
