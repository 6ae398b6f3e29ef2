#pragma once

#include "orvcommon_export.h"

#include "picker/selectwidgetmodel.h"

#include "clusterid.h"
#include "viewmodelbase.h"

#include <QList>
#include <QString>

#include <vector>

class ContactsSelectModel;
class ContactsSelectView;
class QWidget;

// One collaborator chosen for an online document and what they may do
// (0 edit, 1 read).
struct YDocContacts
{
    int permission = 0;
    OrvEngine::ClusterID clusterId;
};

// The caller's handle on a contacts picker. createContactsSelectTool makes
// the picker; the caller puts getContactsSelectWidget into a dialog or
// panel, sets the options, and reads the chosen contacts after
// okBtnClicked. The picker's widget owns the handle: deleting the widget
// deletes both.
class ORVCOMMON_EXPORT ContactsSelectViewModel : public ViewModelBase
{
    Q_OBJECT
public:
    // view and model are the picker's view and model; parent is the view.
    ContactsSelectViewModel(ViewBase *view, ModelBase *model, QObject *parent = nullptr);
    ~ContactsSelectViewModel() override;

    // cluster is the class being filled in InviteToClassModel.
    static ContactsSelectViewModel *createContactsSelectTool(SelectWidgetModel mode,
                                                             const OrvEngine::ClusterID &cluster,
                                                             QWidget *parent = nullptr,
                                                             bool adaptiveLayout = false);

    QWidget *getContactsSelectWidget() const;
    // The chosen contacts as the list on the right shows them, each once.
    QList<OrvEngine::ClusterID> getSelectedContacts() const;
    // The people among them, by user id, ascending and each once.
    std::vector<quint64> getSelectedUsers() const;
    // The chosen collaborators, ordered by identity.
    QList<YDocContacts> getSelectedYDocContacts() const;

    bool isSelectedAll() const;
    bool isEmpty() const;
    bool isAutoSend() const;
    void setAllowSelectAll(bool allow);
    void setCheckedSelectAll(bool checked);
    void enabledOkBtnSelectNone();
    void setSelectedDescText(const QString &text);
    void setNoneContactsLabelText(const QString &text);
    void setNoSearchResultsText(const QString &text);
    void setSeachLineEditPlaceholderText(const QString &text);

    // At most this many contacts may be chosen (-1: any number).
    void setMaxChecked(int maxChecked);
    void setInvitationModelSelectingCheck(bool check);
    void setSchoolId(quint64 schoolId);
    void setCustomSelectMode(CustomSelectMode mode);
    // Report the maximum by a floating tip with this text instead of boxes.
    void setToolTip(bool enabled, const QString &text);
    void requestSchoolSetting(quint64 schoolId, int currentMemberCount);
    void setCheckedContacts(const QList<OrvEngine::ClusterID> &contacts);
    void setDisableSelectedContacts(const QList<OrvEngine::ClusterID> &contacts);
    void setDisableUsers(const std::vector<quint64> &uids);
    void setCheckedUsers(const std::vector<quint64> &uids);
    void setCheckedSingleUsers(const std::vector<quint64> &uids);
    void setSingleCourseId(quint64 courseId);
    void setSingleUsers(const std::vector<quint64> &uids);
    void setSingleUsers(const std::vector<quint64> &uids, OrvEngine::ClusterID &cluster);
    void beginSingleUsers();
    void clearSingleUsers();
    // Clears ContactsSortFilterModel filter-mode bits of the tree and the
    // search popup.
    void unsetFilterMode(int flags);
    void setFilterSchool(const std::vector<quint64> &schoolIds);
    void clearFilterSchool();
    void setFilterLatestChats(int count);

Q_SIGNALS:
    // The picker's checks passed: the choice can be read.
    void okBtnClicked();
    void cancelBtnClicked();
    void emptyChagned(bool isEmpty);

private:
    void setUIReady();
    void fillDataToView();

    ContactsSelectView *m_view;
    ContactsSelectModel *m_model;
};
