#pragma once

#include "startup/popupssrategybaseitem.h"

// The forced gray-release upgrade: decided once per connection, when the
// login's system messages are in.
class PopupsSrategyForceGrayUpgradeItem : public PopupsSrategyBaseItem
{
    Q_OBJECT
public:
    explicit PopupsSrategyForceGrayUpgradeItem(QObject *parent = nullptr);
    ~PopupsSrategyForceGrayUpgradeItem() override;

    PopupsSrategyType type() override { return PopupForceGrayUpgrade; }
    PopupsSrategyLevel level() override { return LevelHigh; }

private Q_SLOTS:
    void onSysMsgSyncFinised();
    void onBasicReconnected();

private:
    bool m_evaluated = false;
};
