#pragma once

#include "orvcommon_export.h"

#include "clusterid.h"

#include <QStyledItemDelegate>

class AbstractItemViewTooltiper;
class QAbstractItemModel;

// The source rows of a contacts picker in the look of the meeting-member
// dialogs: taller rows, check boxes at the right end, separator lines and
// a blue search highlight. A left release reports checkItem, or for a
// group row outside its check box checkZoomItem.
class ORVCOMMON_EXPORT MeetingSelectDialogSrcTreeItem : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // mode is a SelectWidgetModel; searchPopup is 1 for a search popup.
    MeetingSelectDialogSrcTreeItem(int mode, int searchPopup, const OrvEngine::ClusterID &clusterId,
                                   AbstractItemViewTooltiper *tooltiper, QObject *parent = nullptr);
    ~MeetingSelectDialogSrcTreeItem() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

Q_SIGNALS:
    void checkItem(QAbstractItemModel *model, QModelIndex index);
    void checkZoomItem(QModelIndex index);

private:
    void paintZoomItem(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index) const;
    void paintLeafItem(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index) const;

    int m_mode;
    int m_searchPopup;
    OrvEngine::ClusterID m_clusterId;
    AbstractItemViewTooltiper *m_tooltiper;
};
