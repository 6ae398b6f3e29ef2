#pragma once

#include "orvcommon_export.h"

#include "startup/popupssrategybaseitem.h"

#include <QString>

// The forced upgrade: wanted each time the server refuses this version at
// check-in while the user is logged in. The client reads what to show
// with getUpgradeInfo after doit.
class ORVCOMMON_EXPORT PopupsSrategyForceUpgradeItem : public PopupsSrategyBaseItem
{
    Q_OBJECT
public:
    explicit PopupsSrategyForceUpgradeItem(QObject *parent = nullptr);
    ~PopupsSrategyForceUpgradeItem() override;

    PopupsSrategyType type() override { return PopupForceUpgrade; }
    PopupsSrategyLevel level() override { return LevelHigh; }
    // Nothing to wait for: the prompt is wanted only once the server asks.
    bool hasTriggered() override { return true; }

    // What the last check-in refusal said.
    void getUpgradeInfo(uint &respCode, QString &hintMsg, QString &version, QString &downloadLink,
                        QString &plain);

private Q_SLOTS:
    void onRecvCheckInForce(uint respCode, const QString &hintMsg, const QString &version,
                            const QString &downloadLink, const QString &plain);

private:
    uint m_respCode = 0;
    QString m_hintMsg;
    QString m_version;
    QString m_downloadLink;
    QString m_plain;
};
