#pragma once

#include "startup/popupssrategybaseitem.h"

#include <QString>

// The new-user guide: decided once the web data of the login is in; it is
// wanted for as long as the user's "userGuidance" configuration says so.
class PopupsSrategyUserGuianceItem : public PopupsSrategyBaseItem
{
    Q_OBJECT
public:
    explicit PopupsSrategyUserGuianceItem(QObject *parent = nullptr);
    ~PopupsSrategyUserGuianceItem() override;

    PopupsSrategyType type() override { return PopupUserGuidance; }
    PopupsSrategyLevel level() override { return LevelHigh; }
    bool isActiced() override;

private Q_SLOTS:
    void onRecvWebDataChanged(const QString &webdata);
};
