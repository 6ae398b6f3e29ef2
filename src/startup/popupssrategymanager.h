#pragma once

#include "orvcommon_export.h"

#include "startup/popupssrategybaseitem.h"

#include <QList>
#include <QMap>
#include <QObject>

// The chain of start-up prompts: owns one item per prompt, grouped by
// level, and on every change of any item decides which prompts may show
// now. The client takes the items with getPopupItem, connects to their
// doit signals and shows the prompts itself.
//
// Build it (getInstance) before the engines report the login: each item
// listens to its engine signals from its construction on.
class ORVCOMMON_EXPORT PopupsSrategyManager : public QObject
{
    Q_OBJECT
public:
    static PopupsSrategyManager *getInstance();

    // Builds a new set of items after release; does nothing otherwise.
    void init();
    // Hands every item to deferred deletion and empties the chain.
    void release();
    // The chain's item of that type; null for a type it does not hold.
    PopupsSrategyBaseItem *getPopupItem(PopupsSrategyBaseItem::PopupsSrategyType type);

protected:
    explicit PopupsSrategyManager(QObject *parent = nullptr);
    ~PopupsSrategyManager() override;

private Q_SLOTS:
    void onItemTriggerProcess();

private:
    void initMap();
    PopupsSrategyBaseItem *createItem(PopupsSrategyBaseItem::PopupsSrategyType type);

    // Items by level, each list in the order in which they are decided.
    QMap<int, QList<PopupsSrategyBaseItem *>> m_items;
    // Changes whenever the chain is released or rebuilt, so a decision
    // pass knows that the items it walks are no longer the chain's.
    quint64 m_generation = 0;
};
