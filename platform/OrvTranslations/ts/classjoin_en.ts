<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_BindInstallPlace_Class">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="ID_ClusterInfo_ClassQRC">
        <source>Class QR code</source>
        <translation>Class QR code</translation>
    </message>
    <message id="ID_Copied">
        <source>Copied</source>
        <translation>Copied</translation>
    </message>
    <message id="ID_CopyQRC">
        <source>Copy QR code</source>
        <translation>Copy QR code</translation>
    </message>
    <message id="ID_Duration">
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message id="ID_Live_Playback_QRCode">
        <source>Live and playback QR code</source>
        <translation>Live and playback QR code</translation>
    </message>
    <message id="ID_Live_Playback_Link">
        <source>Live/playback link</source>
        <translation>Live/playback link</translation>
    </message>
    <message id="ID_SAVEFAILED">
        <source>The file could not be saved. Please check the folder and try again.</source>
        <translation>The file could not be saved. Please check the folder and try again.</translation>
    </message>
    <message id="ID_SaveFile">
        <source>Save file</source>
        <translation>Save file</translation>
    </message>
    <message id="ID_SaveImage">
        <source>Save picture</source>
        <translation>Save picture</translation>
    </message>
    <message id="ID_Teacher">
        <source>Teacher</source>
        <translation>Teacher</translation>
    </message>
    <message id="ID_TeacherColon">
        <source>Teacher:</source>
        <translation>Teacher:</translation>
    </message>
    <message id="ID_TeacherColon_Lecturer">
        <source>Lecturer:</source>
        <translation>Lecturer:</translation>
    </message>
    <message id="ID_Time">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="ID_UserQRCode_PictureSaved">
        <source>Picture saved</source>
        <translation>Picture saved</translation>
    </message>
    <message id="ID_XMin">
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message id="ID_Loading">
        <source>Loading</source>
        <translation>Loading</translation>
    </message>
    <message id="ID_Loading_Ellipsis">
        <source>Loading...</source>
        <translation>Loading...</translation>
    </message>
    <message id="ID_SelectContacts">
        <source>Select contacts</source>
        <translation>Select contacts</translation>
    </message>
    <message id="ID_QRC">
        <source>QR code</source>
        <translation>QR code</translation>
    </message>
    <message id="ID_InLink">
        <source>invitation link</source>
        <translation>invitation link</translation>
    </message>
    <message id="ID_QRC_Invite">
        <source>QR code</source>
        <translation>QR code</translation>
    </message>
    <message id="ID_copylink">
        <source>Copy link</source>
        <translation>Copy link</translation>
    </message>
    <message id="ID_Scan_QRCode_Get_Wechat_Link">
        <source>Scan the QR code to watch on a phone</source>
        <translation>Scan the QR code to watch on a phone</translation>
    </message>
    <message id="ID_clusterjoin_AddVeltraContacts">
        <source>Contacts</source>
        <translation>Contacts</translation>
    </message>
    <message id="ID_clusterjoin_InLink">
        <source>Invitation link</source>
        <translation>Invitation link</translation>
    </message>
    <message id="ID_clusterjoin_NoContacts">
        <source>No contacts to invite yet</source>
        <translation>No contacts to invite yet</translation>
    </message>
    <message id="ID_clusterjoin_ShareOrInvite">
        <source>Share the class's %1 or %2 to invite people</source>
        <translation>Share the class's %1 or %2 to invite people</translation>
    </message>
    <message id="ID_clusterjoin_NotOpenToJoin">
        <source>This class is not open for joining</source>
        <translation>This class is not open for joining</translation>
    </message>
    <message id="ID_clusterjoin_ContactTheHeadTeacherToOpen">
        <source>Ask the head teacher to open it</source>
        <translation>Ask the head teacher to open it</translation>
    </message>
    <message id="ID_clusterjoin_GoToSet">
        <source>Go to settings</source>
        <translation>Go to settings</translation>
    </message>
    <message id="ID_clusterqrcode_CourseName">
        <source>Course name</source>
        <translation>Course name</translation>
    </message>
    <message id="ID_clusterqrcode_Duration">
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message id="ID_clusterqrcode_InstitutionName">
        <source>Institution</source>
        <translation>Institution</translation>
    </message>
    <message id="ID_clusterqrcode_PngFiles">
        <source>PNG pictures</source>
        <translation>PNG pictures</translation>
    </message>
    <message id="ID_clusterqrcode_PublicCourseQRC">
        <source>Public course QR code</source>
        <translation>Public course QR code</translation>
    </message>
    <message id="ID_clusterqrcode_ScanOrLongPressQRCToJoinClass">
        <source>Scan or long-press the QR code to join the class</source>
        <translation>Scan or long-press the QR code to join the class</translation>
    </message>
    <message id="ID_clusterqrcode_ScanQRCToJoinClass">
        <source>Scan the QR code to join the class</source>
        <translation>Scan the QR code to join the class</translation>
    </message>
    <message id="ID_clusterqrcode_ScanQRCToJoinPublicClass">
        <source>Scan the QR code to join the public class</source>
        <translation>Scan the QR code to join the public class</translation>
    </message>
    <message id="ID_clusterqrcode_min" numerus="yes">
        <source>min</source>
        <translation>
            <numerusform>min</numerusform>
            <numerusform>min</numerusform>
        </translation>
    </message>
    <message id="ID_clustersecret_BeijingTime">
        <source>Beijing time</source>
        <translation>Beijing time</translation>
    </message>
    <message id="ID_clustersecret_Class">
        <source>Class:</source>
        <translation>Class:</translation>
    </message>
    <message id="ID_clustersecret_ClassID">
        <source>Class ID</source>
        <translation>Class ID</translation>
    </message>
    <message id="ID_clustersecret_ClassID1">
        <source>Class ID:</source>
        <translation>Class ID:</translation>
    </message>
    <message id="ID_clustersecret_ClickLink">
        <source>Open the link</source>
        <translation>Open the link</translation>
    </message>
    <message id="ID_clustersecret_InvitesYouToJoinPublicCourse">
        <source>invites you to a public course</source>
        <translation>invites you to a public course</translation>
    </message>
    <message id="ID_clustersecret_Link">
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message id="ID_clustersecret_Link1">
        <source>Link:</source>
        <translation>Link:</translation>
    </message>
    <message id="ID_clustersecret_PublicClassID">
        <source>Public class ID:</source>
        <translation>Public class ID:</translation>
    </message>
    <message id="ID_clustersecret_Time">
        <source>Time:</source>
        <translation>Time:</translation>
    </message>
    <message id="ID_clustersecret_Topic">
        <source>Topic:</source>
        <translation>Topic:</translation>
    </message>
    <message id="ID_clustersecret_copyTojoinClass">
        <source>and join the class, or copy this message and open the client</source>
        <translation>and join the class, or copy this message and open the client</translation>
    </message>
    <message id="ID_clustersecret_copyTojoinPublicCourse">
        <source>and join the course, or copy this message and open the client</source>
        <translation>and join the course, or copy this message and open the client</translation>
    </message>
    <message id="ID_clustersecret_invitesyou">
        <source>invites you to join a class</source>
        <translation>invites you to join a class</translation>
    </message>
    <message id="ID_hoverpixmapwidget_JoinQRCOrPublicCourseID">
        <source>Scan the QR code or enter the public course ID in the client to join</source>
        <translation>Scan the QR code or enter the public course ID in the client to join</translation>
    </message>
    <message id="ID_hoverpixmapwidget_PublicCourseID">
        <source>Public course ID</source>
        <translation>Public course ID</translation>
    </message>
    <message id="ID_publiclesson_InLinkHasBeenCopied">
        <source>The invitation has been copied</source>
        <translation>The invitation has been copied</translation>
    </message>
    <message id="ID_publiclessonedit_Institution">
        <source>Institution</source>
        <translation>Institution</translation>
    </message>
</context>
</TS>
