#pragma once

#include "orvcommon_export.h"

#include "startup/popupssrategybaseitem.h"

// The notice that the user's school or organisation is not verified:
// decided once the school information of the login is in. The client
// reads which notice to show with getAuthNormalType after doit.
class ORVCOMMON_EXPORT PopupsSrategyAuthNormalItem : public PopupsSrategyBaseItem
{
    Q_OBJECT
public:
    enum AuthNormalType {
        AuthNormalNone = 0,
        // The user's own setting "NOT_AUTH_SCHOOL_NOTICE" asks for it.
        AuthNormalBySetting = 1,
        // The school the account belongs to is not verified.
        AuthNormalBySchoolState = 2,
    };
    Q_ENUM(AuthNormalType)

    explicit PopupsSrategyAuthNormalItem(QObject *parent = nullptr);
    ~PopupsSrategyAuthNormalItem() override;

    PopupsSrategyType type() override { return PopupAuthNormal; }
    PopupsSrategyLevel level() override { return LevelLow; }
    bool isCanReset() override { return true; }

    AuthNormalType getAuthNormalType() const { return m_authNormalType; }

private Q_SLOTS:
    void onRecvSchoolInfoGetFinished();

private:
    AuthNormalType m_authNormalType = AuthNormalNone;
};
