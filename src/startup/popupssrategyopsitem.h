#pragma once

#include "orvcommon_export.h"

#include "startup/popupssrategybaseitem.h"

#include <QString>

// The server-maintenance notice: wanted on every maintenance notice of the
// server. The client reads the notice with getServerInMaintenanceInfo
// after doit.
class ORVCOMMON_EXPORT PopupsSrategyOpsItem : public PopupsSrategyBaseItem
{
    Q_OBJECT
public:
    explicit PopupsSrategyOpsItem(QObject *parent = nullptr);
    ~PopupsSrategyOpsItem() override;

    PopupsSrategyType type() override { return PopupOps; }
    PopupsSrategyLevel level() override { return LevelLow; }
    bool hasTriggered() override { return true; }

    // The last notice, and whether it came while logging in.
    void getServerInMaintenanceInfo(QString &hintText, bool &isFirstLogin);

private Q_SLOTS:
    void onServerInMaintenanceNotice(const QString &hintText, bool isFirstLogin);

private:
    QString m_hintText;
    bool m_isFirstLogin = false;
};
