#pragma once

#include "orvcommon_export.h"

#include <QModelIndex>
#include <QStyledItemDelegate>

#include <memory>

class AbstractItemViewTooltiper;
namespace ContactsRowPainter {
class DeleteButtonTracker;
}
class QAbstractItemModel;

// The list of chosen members in the look of the meeting-member dialogs:
// avatar, name and a delete button whose left release reports checkItem.
class ORVCOMMON_EXPORT MeetingSelectDialogDestTreeItem : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit MeetingSelectDialogDestTreeItem(AbstractItemViewTooltiper *tooltiper,
                                             QObject *parent = nullptr);
    ~MeetingSelectDialogDestTreeItem() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

Q_SIGNALS:
    void checkItem(QAbstractItemModel *model, QModelIndex index);

private:
    void paintZoomItem(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index) const;
    void paintLeafItem(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index) const;

    // Painting reads neither the hover nor the press. Held out of line, so
    // that the painting helpers stay private to the picker.
    std::unique_ptr<ContactsRowPainter::DeleteButtonTracker> m_button;
    AbstractItemViewTooltiper *m_tooltiper;
};
