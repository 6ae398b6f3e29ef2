#pragma once

#include "startup/popupssrategybaseitem.h"

// The weak-password warning: decided once the user's information is in,
// and no longer wanted once the client's warning has been closed.
class PopupsSrategyWeakupPasswdItem : public PopupsSrategyBaseItem
{
    Q_OBJECT
public:
    explicit PopupsSrategyWeakupPasswdItem(QObject *parent = nullptr);
    ~PopupsSrategyWeakupPasswdItem() override;

    PopupsSrategyType type() override { return PopupWeakPasswd; }
    PopupsSrategyLevel level() override { return LevelLow; }

private Q_SLOTS:
    void onRecvSignalUserInfoGet();
    void onRecvWeakPasswdClosed();
};
