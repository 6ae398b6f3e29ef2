#pragma once

#include "picker/selectwidgetmodel.h"

#include "clusterid.h"
#include "modelbase.h"
#include "servicebase.h"

#include <QJsonObject>
#include <QList>
#include <QModelIndex>
#include <QMouseEvent>
#include <QPointer>
#include <QString>

#include <map>
#include <vector>

class ContactsSelectView;
class ContactsSortFilterModel;
class ContactsTreeModel;
class QAbstractItemModel;

// The logic of the contacts picker: three filter proxies over the shared
// contacts tree (the tree, the chosen list and the search popup), what a
// click on a row does, and the limits: a caller's maximum, a class's
// member cap from the server and 100 people at a time.
class ContactsSelectModel : public ServiceBase, public ModelBase
{
    Q_OBJECT
public:
    // target is the class being filled in InviteToClassModel; parent is the
    // picker view.
    ContactsSelectModel(SelectWidgetModel mode, const OrvEngine::ClusterID &target,
                        QObject *parent = nullptr);
    ~ContactsSelectModel() override;

    ContactsSortFilterModel *getCommonTreeModel() const { return m_commonProxy; }
    ContactsSortFilterModel *getSelectedTreeModel() const { return m_selectedProxy; }
    ContactsSortFilterModel *getSearchTreeModel() const { return m_searchProxy; }
    // Once the view has its models: opens the default groups.
    void initTreeState();
    // The member cap from the school's "maxMeetingNum", for a class that
    // holds currentMemberCount people.
    void requestSchoolSetting(quint64 schoolId, int currentMemberCount);

    void setMaxChecked(int maxChecked) { m_maxChecked = maxChecked; }
    void setInvitationModelSelectingCheck(bool check) { m_invitationCheck = check; }
    void setSchoolId(quint64 schoolId) { m_schoolId = schoolId; }
    void setCustomSelectMode(CustomSelectMode mode) { m_customSelectMode = mode; }
    void setToolTip(bool enabled, const QString &text);

    // What the picker's interface reads and sets (see its view model).
    QList<OrvEngine::ClusterID> getSelectedContacts() const;
    std::vector<quint64> getSelectedUsers() const;
    std::map<OrvEngine::ClusterID, int> getSelectedPermissions() const;
    void setCheckedContacts(const QList<OrvEngine::ClusterID> &contacts);
    void setDisableSelectedContacts(const QList<OrvEngine::ClusterID> &contacts);
    void setDisableUsers(const std::vector<quint64> &uids);
    void setCheckedUsers(const std::vector<quint64> &uids);
    void setCheckedSingleUsers(const std::vector<quint64> &uids);
    void setSingleCourseId(quint64 courseId);
    void setSingleUsers(const std::vector<quint64> &uids, OrvEngine::ClusterID *cluster);
    void beginSingleUsers();
    void clearSingleUsers();
    void unsetFilterMode(int flags);
    void setFilterSchool(const std::vector<quint64> &schoolIds);
    void clearFilterSchool();
    void setFilterLatestChats(int count);

Q_SIGNALS:
    void itemCountChanged(bool isEmpty);
    void updateSelectedInfo(int selectCount, int uncheckCount, int defaultPermision);
    void okBtnClicked();

public Q_SLOTS:
    void onGetCourseStudentNum(int num, int networkError, int errorNo, QString errorString);
    void onGetSchoolSettingFinished(qulonglong schoolId, QJsonObject dataObject, int networkError,
                                    int errorNo);
    void onCheckItem(QAbstractItemModel *model, QModelIndex index);
    void onSearchTextChanged(QString text);
    void onClickTreeItem(QModelIndex index, QMouseEvent *event);
    void onItemsLayoutChanged();
    void onSelectAll(bool isChecked);
    void onClickOkBtn();

private:
    ContactsSelectView *view() const;
    void requestMemberCap();
    bool isTooltipMode() const;
    int checkedCount() const;
    int disabledCount() const;
    int uncheckedCount(const QModelIndex &index) const;
    // A row of the chosen list as the same row of the contacts tree; other
    // rows as they are.
    QModelIndex toCommon(const QModelIndex &index) const;
    // Checks act on the contacts tree: a row of the chosen list becomes
    // that row there; false when the tree does not show it.
    bool toCommonForCheck(ContactsSortFilterModel *&proxy, QModelIndex &index) const;
    void singleSelect(ContactsSortFilterModel *proxy, const QModelIndex &index);
    void checkWithLimit(ContactsSortFilterModel *proxy, const QModelIndex &index, int limit,
                        bool disableRest);
    void uncheck(ContactsSortFilterModel *proxy, const QModelIndex &index);
    void checkOpenPicker(ContactsSortFilterModel *proxy, const QModelIndex &index);
    void checkClassPicker(QAbstractItemModel *model, const QModelIndex &index);
    void showMessage(const QString &text);
    void showTooltip();
    void repaintTree();
    // Each person as the rows of the tree know them: the single chat,
    // organisation member and school staff values.
    QList<OrvEngine::ClusterID> userRows(const std::vector<quint64> &uids, bool keepOwn) const;

    SelectWidgetModel m_mode;
    QPointer<ContactsTreeModel> m_tree;
    OrvEngine::ClusterID m_target;
    OrvEngine::ClusterID m_lastClicked;
    int m_memberCap = -1;
    int m_currentMemberCount = 0;
    int m_maxChecked = -1;
    quint64 m_schoolId = 0;
    ContactsSortFilterModel *m_commonProxy = nullptr;
    ContactsSortFilterModel *m_selectedProxy = nullptr;
    ContactsSortFilterModel *m_searchProxy = nullptr;
    bool m_tooltipEnabled = false;
    QString m_tooltipText;
    bool m_invitationCheck = false;
    CustomSelectMode m_customSelectMode = MultiSelect;
};
