#pragma once

#include "orvcommon_export.h"

#include "picker/contactsrowkey.h"

#include "clusterid.h"
#include "orvtreeview.h"

#include <QMouseEvent>
#include <QPair>
#include <QSet>

#include <optional>
#include <vector>

class ContactsFreezeWidget;
class ContactsTreeItem;

// The tree view of the contacts pickers, over a filter proxy of the shared
// contacts tree. Each part is switched on by a constructor flag: it
// remembers which groups the user expanded or collapsed and the current
// row, by value, and restores both after every reset of its model
// (announcing the restored row on the hub's selectedWith); and it pins the
// header of the group whose members fill the top of the view.
class ORVCOMMON_EXPORT ContactsTreeView : public OrvTreeView
{
    Q_OBJECT
public:
    // With expandByDefault every group is expanded after a reset unless the
    // user collapsed it; without, every group is collapsed unless the user
    // expanded it.
    explicit ContactsTreeView(QWidget *parent = nullptr, bool rememberExpansion = false,
                              bool rememberCurrent = false, bool expandByDefault = false,
                              bool withFreezeWidget = false);
    ~ContactsTreeView() override;

    void setModel(QAbstractItemModel *model) override;
    // Renders a visible pinned header again (after check states changed).
    void updateFreezeWidget();
    bool isSupportSelectAll() const { return true; }

Q_SIGNALS:
    void itemsLayoutChanged();
    // After a reset the current row is gone.
    void currentInvalid();
    // Every left-button press on a row, before the view handles it.
    void clickItem(QModelIndex index, QMouseEvent *event);

public Q_SLOTS:
    // These hide QTreeView's slots: they also keep the list of groups the
    // user opened or closed.
    void expand(const QModelIndex &index);
    void collapse(const QModelIndex &index);
    void expandAll();
    void collapseAll();
    void onValueChange(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void doItemsLayout() override;
    void updateGeometries() override;
    QStyleOptionViewItem viewOptions() const override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private Q_SLOTS:
    void onModelReset();

private:
    using ExpansionKey = QPair<OrvEngine::ClusterID, OrvEngine::ClusterID>;

    ContactsTreeItem *sourceItem(const QModelIndex &index) const;
    QModelIndex toSource(const QModelIndex &index) const;
    ExpansionKey expansionKey(const QModelIndex &index) const;
    void enumZoomIndexs(QAbstractItemModel *model, const QModelIndex &parent,
                        std::vector<QModelIndex> &out) const;
    QModelIndex enumCurIndex(QAbstractItemModel *model, const QModelIndex &parent);
    // The group of the row just below the top row when that row is a
    // contact; invalid otherwise (found says whether there was such a row).
    QModelIndex groupBelowTop(bool *found) const;
    void restoreExpansion();
    // Every group row the model has goes on the list.
    void listAllGroups();
    void onFreezeWidgetClicked(const QModelIndex &index, QMouseEvent *event);
    void schedulePinnedHeader();

    bool m_rememberExpansion;
    bool m_rememberCurrent;
    bool m_expandByDefault;
    bool m_withFreezeWidget;
    ContactsRowKey m_currentKey;
    // The groups the user opened (or, with expandByDefault, closed), by
    // value: opening one twice lists it once, and closing it removes it.
    QSet<ExpansionKey> m_expansion;
    ContactsFreezeWidget *m_freezeWidget = nullptr;
    bool m_pinnedHeaderPending = false;
    // The style option of the geometry pass under way, if any.
    std::optional<QStyleOptionViewItem> m_passOptions;
};
