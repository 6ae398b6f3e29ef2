<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="ID_None">
        <source>None</source>
        <translation>None</translation>
    </message>
    <message id="ID_Notify_hint">
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message id="ID_Skip">
        <source>Skip</source>
        <translation>Skip</translation>
    </message>
    <message id="ID_Finished">
        <source>Finish</source>
        <translation>Finish</translation>
    </message>
    <message id="ID_stage">
        <source>Stage</source>
        <translation>Stage</translation>
    </message>
    <message id="ID_ClassName">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="ID_Next">
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message id="ID_Requesting">
        <source>Requesting...</source>
        <translation>Requesting...</translation>
    </message>
    <message id="ID_ModifyPassword">
        <source>Change password</source>
        <translation>Change password</translation>
    </message>
    <message id="ID_Ok_TeenMode">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="ID_course_GetSubSchoolListFail">
        <source>Your schools could not be loaded.</source>
        <translation>Your schools could not be loaded.</translation>
    </message>
    <message id="ID_BindInstallPlace_tip1">
        <source>School/organisation
Information registration</source>
        <translation>School/organisation
Information registration</translation>
    </message>
    <message id="ID_BindInstallPlace_tip2">
        <source>Please fill in the current school and classroom, for equipment maintenance and statistics.</source>
        <translation>Please fill in the current school and classroom, for equipment maintenance and statistics.</translation>
    </message>
    <message id="ID_BindInstallPlace_tip3">
        <source>* If the software is not installed on a large screen, skip this.</source>
        <translation>* If the software is not installed on a large screen, skip this.</translation>
    </message>
    <message id="ID_BindInstallPlace_SchoolName">
        <source>School name</source>
        <translation>School name</translation>
    </message>
    <message id="ID_BindInstallPlace_InputSchoolName">
        <source>Enter the school name</source>
        <translation>Enter the school name</translation>
    </message>
    <message id="ID_BindInstallPlace_Select">
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message id="ID_BindInstallPlace_Area">
        <source>Campus</source>
        <translation>Campus</translation>
    </message>
    <message id="ID_BindInstallPlace_Grade">
        <source>Grade</source>
        <translation>Grade</translation>
    </message>
    <message id="ID_BindInstallPlace_Class">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="ID_BindInstallPlace_OrgType">
        <source>Organisation type</source>
        <translation>Organisation type</translation>
    </message>
    <message id="ID_BindInstallPlace_SelectOrgType">
        <source>Select the organisation type</source>
        <translation>Select the organisation type</translation>
    </message>
    <message id="ID_BindInstallPlace_EnterInatallPlace">
        <source>Enter where the device is installed</source>
        <translation>Enter where the device is installed</translation>
    </message>
    <message id="ID_BindInstallPlace_InstallAdress">
        <source>Install address</source>
        <translation>Install address</translation>
    </message>
    <message id="ID_BindInstallPlace_AreYouSureExit">
        <source>The install place is not registered yet. Leave anyway?</source>
        <translation>The install place is not registered yet. Leave anyway?</translation>
    </message>
    <message id="ID_BindInstallPlace_Colleges">
        <source>College or university</source>
        <translation>College or university</translation>
    </message>
    <message id="ID_BindInstallPlace_Organization">
        <source>Training organisation</source>
        <translation>Training organisation</translation>
    </message>
    <message id="ID_BindInstallPlace_Enterprise">
        <source>Company</source>
        <translation>Company</translation>
    </message>
    <message id="ID_BindInstallPlace_Other">
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message id="ID_BindInstallPlace_SmallSmall">
        <source>Nursery, youngest</source>
        <translation>Nursery, youngest</translation>
    </message>
    <message id="ID_BindInstallPlace_Small">
        <source>Nursery, younger</source>
        <translation>Nursery, younger</translation>
    </message>
    <message id="ID_BindInstallPlace_Middle">
        <source>Nursery, middle</source>
        <translation>Nursery, middle</translation>
    </message>
    <message id="ID_BindInstallPlace_Large">
        <source>Nursery, oldest</source>
        <translation>Nursery, oldest</translation>
    </message>
    <message id="ID_BindInstallPlace_Preschool">
        <source>Pre-school</source>
        <translation>Pre-school</translation>
    </message>
    <message id="ID_BindInstallPlace_1">
        <source>Grade 1</source>
        <translation>Grade 1</translation>
    </message>
    <message id="ID_BindInstallPlace_2">
        <source>Grade 2</source>
        <translation>Grade 2</translation>
    </message>
    <message id="ID_BindInstallPlace_3">
        <source>Grade 3</source>
        <translation>Grade 3</translation>
    </message>
    <message id="ID_BindInstallPlace_4">
        <source>Grade 4</source>
        <translation>Grade 4</translation>
    </message>
    <message id="ID_BindInstallPlace_5">
        <source>Grade 5</source>
        <translation>Grade 5</translation>
    </message>
    <message id="ID_BindInstallPlace_6">
        <source>Grade 6</source>
        <translation>Grade 6</translation>
    </message>
    <message id="ID_BindInstallPlace_7">
        <source>Grade 7</source>
        <translation>Grade 7</translation>
    </message>
    <message id="ID_BindInstallPlace_8">
        <source>Grade 8</source>
        <translation>Grade 8</translation>
    </message>
    <message id="ID_BindInstallPlace_9">
        <source>Grade 9</source>
        <translation>Grade 9</translation>
    </message>
    <message id="ID_BindInstallPlace_10">
        <source>Grade 10</source>
        <translation>Grade 10</translation>
    </message>
    <message id="ID_BindInstallPlace_11">
        <source>Grade 11</source>
        <translation>Grade 11</translation>
    </message>
    <message id="ID_BindInstallPlace_12">
        <source>Grade 12</source>
        <translation>Grade 12</translation>
    </message>
    <message id="ID_BindInstallPlace_cl">
        <source>Class </source>
        <translation>Class </translation>
    </message>
    <message id="ID_TeenMode_NotSupportedCreateClass">
        <source>Creating classes is not available</source>
        <translation>Creating classes is not available</translation>
    </message>
    <message id="ID_TeenMode_NotSupportedCreatePublicClass">
        <source>Creating public classes is not available</source>
        <translation>Creating public classes is not available</translation>
    </message>
    <message id="ID_TeenMode_NotSupportedAddFriends">
        <source>Adding friends is not available</source>
        <translation>Adding friends is not available</translation>
    </message>
    <message id="ID_TeenMode_NotSupportedOpenBrowserInClassroom">
        <source>Opening a browser in the classroom is not available</source>
        <translation>Opening a browser in the classroom is not available</translation>
    </message>
    <message id="ID_TeenMode_PasswordToVerify">
        <source>Enter the youth mode password</source>
        <translation>Enter the youth mode password</translation>
    </message>
    <message id="ID_TeenMode_StartYouthModeNeedPWD">
        <source>Switching youth mode on needs a password of its own. Choose four digits.</source>
        <translation>Switching youth mode on needs a password of its own. Choose four digits.</translation>
    </message>
    <message id="ID_TeenMode_ConfirmPasswordAgain">
        <source>Confirm the password</source>
        <translation>Confirm the password</translation>
    </message>
    <message id="ID_TeenMode_EnterIndependentPassword1">
        <source>Enter the four digits again</source>
        <translation>Enter the four digits again</translation>
    </message>
    <message id="ID_TeenMode_EnterIndependentPassword2">
        <source>Enter the new four digits again</source>
        <translation>Enter the new four digits again</translation>
    </message>
    <message id="ID_TeenMode_EnterIndependentPassword">
        <source>Enter four new digits</source>
        <translation>Enter four new digits</translation>
    </message>
    <message id="ID_TeenMode_TwiceInconsistent">
        <source>The two entries differ. Please try again.</source>
        <translation>The two entries differ. Please try again.</translation>
    </message>
    <message id="ID_TeenMode_SetSeparatePassword">
        <source>Set a youth mode password</source>
        <translation>Set a youth mode password</translation>
    </message>
    <message id="ID_TeenMode_ModifyIndependentPassword">
        <source>Enter the current youth mode password</source>
        <translation>Enter the current youth mode password</translation>
    </message>
    <message id="ID_TeenMode_EnterNewPassword">
        <source>Enter a new password</source>
        <translation>Enter a new password</translation>
    </message>
    <message id="ID_TeenMode_PasswordIsWrongInToday">
        <source>Wrong password. %1 tries left today.</source>
        <translation>Wrong password. %1 tries left today.</translation>
    </message>
    <message id="ID_TeenMode_PasswordErrorsTodayUpperLimit">
        <source>Too many wrong passwords today. Try again tomorrow.</source>
        <translation>Too many wrong passwords today. Try again tomorrow.</translation>
    </message>
    <message id="ID_TeenMode_YouthMode">
        <source>Youth mode</source>
        <translation>Youth mode</translation>
    </message>
    <message id="ID_TeenMode_FollowingContentsCanBeReasonablySet">
        <source>In youth mode these features are not available:</source>
        <translation>In youth mode these features are not available:</translation>
    </message>
    <message id="ID_TeenMode_Forget">
        <source>Forgot the password?</source>
        <translation>Forgot the password?</translation>
    </message>
    <message id="ID_TeenMode_Last">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="ID_TeenMode_CloseYouthMode">
        <source>Switch youth mode off</source>
        <translation>Switch youth mode off</translation>
    </message>
    <message id="ID_TeenMode_NotSupportedUncheckingAll">
        <source>Keep at least one restriction.</source>
        <translation>Keep at least one restriction.</translation>
    </message>
    <message id="ID_TeenMode_OpenYouthModeNeedSendEmail">
        <source>To reset the password, write to %1 from the e-mail address of the account.</source>
        <translation>To reset the password, write to %1 from the e-mail address of the account.</translation>
    </message>
    <message id="ID_TeenMode_EmailModifyPwdDirections">
        <source>Say which account it is and that you want the youth mode password reset.</source>
        <translation>Say which account it is and that you want the youth mode password reset.</translation>
    </message>
    <message id="ID_TeenMode_YourInformationOnlyUseModifyPwd">
        <source>What you send is used only to reset the password.</source>
        <translation>What you send is used only to reset the password.</translation>
    </message>
    <message id="ID_TeenMode_ResetPassword">
        <source>Reset the password</source>
        <translation>Reset the password</translation>
    </message>
    <message id="ID_TeenMode_EmailHasBeenCopied">
        <source>The address has been copied.</source>
        <translation>The address has been copied.</translation>
    </message>
    <message id="ID_WebProxyError_TeenModePasswordNotSet">
        <source>Youth mode has no password yet.</source>
        <translation>Youth mode has no password yet.</translation>
    </message>
    <message id="ID_WebProxyError_TeenModeAlreadyOn">
        <source>Youth mode is on already.</source>
        <translation>Youth mode is on already.</translation>
    </message>
</context>
</TS>
