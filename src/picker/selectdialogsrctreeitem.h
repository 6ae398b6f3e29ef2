#pragma once

#include "orvcommon_export.h"

#include "picker/contactsitemdelegete.h"

class AbstractItemViewTooltiper;
class QAbstractItemModel;

// Paints the rows of the picker's contacts tree and of its search popup:
// group rows with their icon, title, count and arrow (and a check box when
// inviting to a class), contact rows with check box, avatar and name, the
// search match highlighted in the popup. A left press on a row's check
// area is reported as checkItem; the picker decides what it does.
class ORVCOMMON_EXPORT SelectDialogSrcTreeItem : public ContactsItemDelegete
{
    Q_OBJECT
public:
    // mode is a SelectWidgetModel; searchPopup is 1 for the search popup.
    // tooltiper (not owned, may be null) gets the full names of shortened
    // rows.
    SelectDialogSrcTreeItem(int mode, int searchPopup, AbstractItemViewTooltiper *tooltiper,
                            QObject *parent = nullptr);
    ~SelectDialogSrcTreeItem() override;

    // How contact names are shortened (a Qt::TextElideMode).
    void setElideMode(int mode);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    void renderItem(QPainter *painter, const QStyleOptionViewItem &option,
                    const QModelIndex &index) override;
    int rowHeight(const QModelIndex &index) override;

Q_SIGNALS:
    void checkItem(QAbstractItemModel *model, QModelIndex index);

private:
    void paintZoomItem(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index) const;
    void paintLeafItem(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index) const;

    int m_mode;
    int m_searchPopup;
    AbstractItemViewTooltiper *m_tooltiper;
    int m_elideMode = Qt::ElideRight;
};
