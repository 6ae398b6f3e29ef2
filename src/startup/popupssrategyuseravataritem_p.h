#pragma once

#include "startup/popupssrategybaseitem.h"

#include <QPointer>

// The prompt to set a name and avatar: wanted while the user's name is
// empty or still the display form of the account. It waits for the
// weak-password item and stays quiet while that warning is wanted.
class PopupsSrategyUserAvatarItem : public PopupsSrategyBaseItem
{
    Q_OBJECT
public:
    explicit PopupsSrategyUserAvatarItem(QObject *parent = nullptr);
    ~PopupsSrategyUserAvatarItem() override;

    PopupsSrategyType type() override { return PopupUserAvatar; }
    PopupsSrategyLevel level() override { return LevelLow; }
    bool hasTriggered() override;
    bool isActiced() override;

    // The weak-password item this prompt waits for.
    void setPasswdItem(PopupsSrategyBaseItem *passwdItem);

private Q_SLOTS:
    void onRecvSignalUserInfoGet();
    void onPasswdTriggerProcess();

private:
    QPointer<PopupsSrategyBaseItem> m_passwdItem;
};
