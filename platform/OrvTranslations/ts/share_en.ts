<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_ShareToChatTool_SelectedContacts">
        <source>Share to chats</source>
        <translation>Share to chats</translation>
    </message>
    <message id="ID_ContactSelect_TransmitTitle">
        <source>Forward to</source>
        <translation>Forward to</translation>
    </message>
    <message id="ID_ShareToChatTool_comma">
        <source>, </source>
        <translation>, </translation>
    </message>
    <message id="ID_ShareToChatTool_muted">
        <source>You are muted in %1, so nothing was sent there</source>
        <translation>You are muted in %1, so nothing was sent there</translation>
    </message>
    <message id="ID_CloudSpace_TransmitSuccessTip">
        <source>Shared</source>
        <translation>Shared</translation>
    </message>
    <message id="ID_InvitesFriendToJoinTheMeeting">
        <source>Invite others to the meeting</source>
        <translation>Invite others to the meeting</translation>
    </message>
    <message id="ID_ScanQRCInviteFriends">
        <source>Scan to join</source>
        <translation>Scan to join</translation>
    </message>
    <message id="ID_MeetingJoinDialog_MeetingId">
        <source>Meeting ID</source>
        <translation>Meeting ID</translation>
    </message>
    <message id="ID_matein">
        <source>Chats</source>
        <translation>Chats</translation>
    </message>
    <message id="ID_Email">
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message id="ID_CopyInLink">
        <source>Copy link</source>
        <translation>Copy link</translation>
    </message>
    <message id="ID_MeetingJoinDialog_MateinNotice">
        <source>Time: %1
Meeting: %2
Host: %3
Join the meeting: %4</source>
        <translation>Time: %1
Meeting: %2
Host: %3
Join the meeting: %4</translation>
    </message>
    <message id="ID_Invitation_SomOneOfMeeting">
        <source>%1 invites you to a meeting</source>
        <translation>%1 invites you to a meeting</translation>
    </message>
    <message id="ID_Invitation_InLink">
        <source>%1 invites you to a trial classroom. Join here: %2</source>
        <translation>%1 invites you to a trial classroom. Join here: %2</translation>
    </message>
    <message id="ID_CheckSystemHasDefaultMailClient">
        <source>No mail program is set up on this computer</source>
        <translation>No mail program is set up on this computer</translation>
    </message>
    <message id="ID_CloudFile_BatchShareError">
        <source>Some of the files could not be shared</source>
        <translation>Some of the files could not be shared</translation>
    </message>
    <message id="ID_ShareSucc">
        <source>Sent to chats</source>
        <translation>Sent to chats</translation>
    </message>
    <message id="ID_SaveSuccessfully">
        <source>Saved</source>
        <translation>Saved</translation>
    </message>
    <message id="ID_CloudDisk_My">
        <source>My cloud disk</source>
        <translation>My cloud disk</translation>
    </message>
</context>
</TS>
