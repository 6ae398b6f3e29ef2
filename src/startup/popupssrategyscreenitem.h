#pragma once

#include "orvcommon_export.h"

#include "startup/popupssrategybaseitem.h"

#include <QList>
#include <QVariant>

// The activity screen: decided by the client's activity manager, at once
// after the login's system messages when it needs to ask nothing, else
// when it has asked. The client may keep values for the screen here.
class ORVCOMMON_EXPORT PopupsSrategyScreenItem : public PopupsSrategyBaseItem
{
    Q_OBJECT
public:
    explicit PopupsSrategyScreenItem(QObject *parent = nullptr);
    ~PopupsSrategyScreenItem() override;

    PopupsSrategyType type() override { return PopupScreen; }
    PopupsSrategyLevel level() override { return LevelMiddle; }
    bool hasTriggered() override;
    bool isActiced() override;

    void setArgList(const QList<QVariant> &argList) { m_argList = argList; }
    QList<QVariant> getArgList() const { return m_argList; }

private Q_SLOTS:
    void onSysMsgSyncFinised();
    void onHasTrigger();

private:
    QList<QVariant> m_argList;
};
