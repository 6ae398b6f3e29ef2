#pragma once

#include <QAbstractItemModel>
#include <QSignalSpy>

// Every signal a model announces a change with, each counted, so a test
// can say which way a change reached the views and that no other did.
struct ModelSignals
{
    explicit ModelSignals(QAbstractItemModel *model)
        : registered(registerTypes())
        , reset(model, &QAbstractItemModel::modelReset)
        , changed(model, &QAbstractItemModel::dataChanged)
        , layout(model, &QAbstractItemModel::layoutChanged)
        , inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , moved(model, &QAbstractItemModel::rowsMoved)
    { }

    // Rows announced by the inserted or removed spies.
    static int rows(const QSignalSpy &spy)
    {
        int count = 0;
        for (const QList<QVariant> &signal : spy)
            count += signal.at(2).toInt() - signal.at(1).toInt() + 1;
        return count;
    }

private:
    static bool registerTypes()
    {
        // So the layout spy can record its arguments.
        qRegisterMetaType<QList<QPersistentModelIndex>>();
        qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
        return true;
    }
    bool registered;

public:
    QSignalSpy reset;
    QSignalSpy changed;
    QSignalSpy layout;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy moved;
};
