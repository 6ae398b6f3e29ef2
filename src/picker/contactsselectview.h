#pragma once

#include "orvcommon_export.h"

#include "picker/selectwidgetmodel.h"

#include "viewbase.h"

#include <QModelIndex>
#include <QMouseEvent>
#include <QString>

class ContactsTreeView;
class OrvSearchLineEdit;
class QAbstractItemModel;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeView;
class SearchBlankWidget;
class SvgLabel;

// The contacts picker's widget: a search box and the contacts tree on the
// left, the count and the list of chosen contacts on the right, OK and
// Cancel below, and a popup with the search results over the tree while a
// search text is entered. It holds no selection logic: clicks, the search
// text, select-all and the buttons go out as signals, and the picker model
// answers through the two public slots.
class ORVCOMMON_EXPORT ContactsSelectView : public ViewBase
{
    Q_OBJECT
public:
    // With adaptiveLayout the two columns share the width 3 : 2 and names
    // in the lists are shortened in the middle.
    ContactsSelectView(SelectWidgetModel mode, QWidget *parent = nullptr,
                       bool adaptiveLayout = false);
    ~ContactsSelectView() override;

    // The blank page (nothing to choose from) is shown.
    bool isEmpty() const;
    bool isSelectedAll() const;
    bool isAutoSend() const;
    // "%1" takes the number of chosen contacts; used at the next count.
    void setSelectedDescText(const QString &text);
    void setNoneContactsLabelText(const QString &text);
    void setNoSearchResultsText(const QString &text);
    // OK stays enabled with nothing chosen.
    void enabledOkBtnSelectNone();
    void setSeachLineEditPlaceholderText(const QString &text);
    void setCommonTreeViewModel(QAbstractItemModel *model);
    void setSelectedTreeViewModel(QAbstractItemModel *model);
    void setSearchTreeViewModel(QAbstractItemModel *model);
    void setAllowSelectAll(bool allow);
    void setCheckedSelectAll(bool checked);
    // Shows the search popup over the tree for rows of this total height,
    // with the no-result banner when there are none (under
    // ShownPopupHeight).
    void adjustPopupWidgetHeight(int height);
    static constexpr int ShownPopupHeight = 33;
    ContactsTreeView *getCommonTreeView() const { return m_commonTree; }
    ContactsTreeView *getSearchPopupTreeView() const { return m_searchTree; }
    QCheckBox *getSelectAllCheckBox() const { return m_selectAllCheckBox; }
    // Puts tree's scroll position back on the next event-loop turn, after
    // the update that is about to reset it.
    void updateScrollBarValue(QTreeView *tree);

Q_SIGNALS:
    void okBtnClicked();
    void cancelBtnClicked();
    void emptyChagned(bool isEmpty);
    void searchTextChanged(QString);
    void clickTreeItem(QModelIndex index, QMouseEvent *event);
    void itemsLayoutChanged();
    void selectAll(bool isChecked);
    void checkItem(QAbstractItemModel *model, QModelIndex index);

public Q_SLOTS:
    void onItemCountChanged(bool isEmpty);
    void onUpdateSelectedInfo(int selectedCount, int uncheckedCount, int defaultPermision);

private Q_SLOTS:
    void onMenuYdocEdit();
    void onMenuYdocRead();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildLeftColumn();
    QWidget *buildRightColumn();
    QWidget *buildBottomBar();
    void buildSearchPopup();
    void placeSearchPopup();
    void showPermissionMenu();

    QString m_selectedDescText;
    QString m_noSearchResultsText;
    OrvSearchLineEdit *m_searchEdit = nullptr;
    QCheckBox *m_selectAllCheckBox = nullptr;
    QWidget *m_allMembersRow = nullptr;
    SelectWidgetModel m_mode;
    ContactsTreeView *m_commonTree = nullptr;
    ContactsTreeView *m_selectedTree = nullptr;
    ContactsTreeView *m_searchTree = nullptr;
    QStackedWidget *m_contentStack = nullptr;
    SvgLabel *m_selectDescLabel = nullptr;
    QPushButton *m_okBtn = nullptr;
    QCheckBox *m_sendToEachOtherBox = nullptr;
    SearchBlankWidget *m_searchBlank = nullptr;
    QWidget *m_searchPopup = nullptr;
    QLabel *m_noneContactsLabel = nullptr;
    bool m_okEnabledWithNone = false;
    bool m_adaptiveLayout;
};
