#pragma once

#include <QObject>
#include <QPair>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>

class QAbstractItemView;
class QHelpEvent;

// Tooltips for parts of the rows of an item view. Delegates register, while
// they paint a row, the rectangles of the row that have a tooltip and its
// text; installed as event filter on the view's viewport, the tooltiper
// shows the text while the mouse rests in one of them. Texts are plain:
// they are shown literally, markup included.
class AbstractItemViewTooltiper : public QObject
{
    Q_OBJECT
public:
    explicit AbstractItemViewTooltiper(QAbstractItemView *view, QObject *parent = nullptr);
    ~AbstractItemViewTooltiper() override;

    // Forgets the entries of index (a delegate calls it before it paints
    // the row again).
    void resetTooltip(const QModelIndex &index);
    // rect in the viewport coordinates the row is painted in.
    void addTooltip(const QModelIndex &index, const QPair<QRect, QString> &tooltip);

    // What the tooltip would say at pos in the viewport; empty for none.
    QString tooltipAt(const QPoint &pos) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QPersistentModelIndex index;
        // Relative to the row's rectangle, so scrolling moves it along.
        QRect rect;
        QString text;
    };

    QPointer<QAbstractItemView> m_view;
    // Only rows painted lately matter: the oldest entries go first once
    // there are more than any viewport shows.
    QVector<Entry> m_entries;
};
