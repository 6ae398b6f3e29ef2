#pragma once

#include "orvcommon_export.h"

#include "picker/contactsitemdelegete.h"

#include <QModelIndex>

#include <memory>

class AbstractItemViewTooltiper;
namespace ContactsRowPainter {
class DeleteButtonTracker;
}
class QAbstractItemModel;

// Paints the picker's list of chosen contacts: avatar and name, and at the
// right end a delete button, or for document collaborators their
// permission with a menu to change it or to remove them. A click on the
// button (or the menu's remove entry) is reported as checkItem.
class ORVCOMMON_EXPORT SelectDialogDestTreeItem : public ContactsItemDelegete
{
    Q_OBJECT
public:
    // mode is a SelectWidgetModel; tooltiper (not owned, may be null) gets
    // the full names of shortened rows.
    SelectDialogDestTreeItem(int mode, AbstractItemViewTooltiper *tooltiper,
                             QObject *parent = nullptr);
    ~SelectDialogDestTreeItem() override;

    // How names are shortened (a Qt::TextElideMode).
    void setElideMode(int mode);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The delete button, or in the collaborator mode the permission and its
    // arrow, of the row in option.
    QRect deleteButtonRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;

Q_SIGNALS:
    void checkItem(QAbstractItemModel *model, QModelIndex index);

private:
    void paintZoomItem(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index) const;
    void paintLeafItem(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index) const;
    void showPermissionMenu(QAbstractItemModel *model, const QStyleOptionViewItem &option,
                            const QModelIndex &index);

    int m_mode;
    // Out of line, so that the painting helpers stay private to the picker.
    std::unique_ptr<ContactsRowPainter::DeleteButtonTracker> m_button;
    AbstractItemViewTooltiper *m_tooltiper;
    int m_elideMode = Qt::ElideRight;
};
