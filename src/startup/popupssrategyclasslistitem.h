#pragma once

#include "orvcommon_export.h"

#include "startup/popupssrategybaseitem.h"

// The list of lessons being held now, which the user may enter: decided
// once the course snapshot is complete. Not part of the manager's chain;
// the client builds it itself where it wants the prompt.
class ORVCOMMON_EXPORT PopupsSrategyClassListItem : public PopupsSrategyBaseItem
{
    Q_OBJECT
public:
    explicit PopupsSrategyClassListItem(QObject *parent = nullptr);
    ~PopupsSrategyClassListItem() override;

    PopupsSrategyType type() override { return PopupClassList; }
    PopupsSrategyLevel level() override { return LevelHigh; }

Q_SIGNALS:
    // The snapshot has been looked at; sent once, after triggerProcess.
    void hasSnapshotCompleted();

private Q_SLOTS:
    void onSnapshotCompleted();
    void onNotProcessEnterClassWidget();
};
