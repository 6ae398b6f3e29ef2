#pragma once

#include "startup/popupssrategybaseitem.h"

#include <memory>

class OrvNetworkResult;

// The suggested gray-release (or ordinary) upgrade: decided once per
// connection, when the login's system messages are in. Where the user may
// have asked not to be reminded again, the server is asked first.
class PopupsSrategyGrayUpgradeItem : public PopupsSrategyBaseItem
{
    Q_OBJECT
public:
    explicit PopupsSrategyGrayUpgradeItem(QObject *parent = nullptr);
    ~PopupsSrategyGrayUpgradeItem() override;

    PopupsSrategyType type() override { return PopupGrayUpgrade; }
    PopupsSrategyLevel level() override { return LevelLow; }

private Q_SLOTS:
    void onSysMsgSyncFinised();
    void onBasicReconnected();

private:
    void requestIgnoreReminder();
    void onIgnoreReminderResult(const std::shared_ptr<OrvNetworkResult> &result);

    bool m_evaluated = false;
};
