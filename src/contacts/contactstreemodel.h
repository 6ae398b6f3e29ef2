#pragma once

#include "orvcommon_export.h"

#include "contacts/contactstreeitem.h"

#include "abstracttreemodel.h"
#include "chartrecords.h"
#include "clusterid.h"
#include "clusterinfo.h"
#include "session.h"
#include "snapshotcourse.h"
#include "snapshotlesson.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QVector>

#include <memory>
#include <tuple>
#include <vector>

class ContactsSortFilterModel;
class ContactsTreeIndex;
class ContactsTreeTouches;

using ClusterInfoPtr = std::shared_ptr<OrvEngine::ClusterInfo>;

// The one contacts tree of the process: recent chats, friends, groups,
// classes and courses, schools and organisations with their departments,
// and an optional group of single users, built from the engines on the
// first event-loop turn after instance() and kept current from their
// signals. Every picker and contacts view shows it through a filter proxy
// of its own.
class ORVCOMMON_EXPORT ContactsTreeModel : public AbstractTreeModel
{
    Q_OBJECT
public:
    enum SyncFlag {
        SyncCluster = 1,
        SyncSchoolChart = 2,
        SyncAll = 3,
    };

    // IMPORTANT: the client's delegates use these numbers; never renumber.
    enum DataRole {
        ClusterIdRole = 256,
        ChildCountRole = 257,
        ItemTypeRole = 258,
        EnabledRole = 259,
        NameRole = 260,
        SchoolNameRole = 261,
        SchoolIdRole = 262,
        EmployeeAvatarRole = 263,
        PermissionRole = 264,
        ProcessPressEventRole = 265,
        ForceDisableRole = 266,
        RefreshRole = 267,
    };

    static ContactsTreeModel *instance();
    // Schedules the model's deletion; the next instance() builds a new one.
    static void release();
    ~ContactsTreeModel() override;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Title of a fixed group row (their own names are empty).
    static QString itemTypeToString(int type);

    // Lookups below a parent (the root for an invalid index), in tree
    // order: depth first, each row before its children.
    // The first row of that kind whose value has the id of value (the
    // ClusterType is not compared).
    QModelIndex indexByValue(const QModelIndex &parent, int type,
                             const OrvEngine::ClusterID &value) const;
    void indexByValue(const QModelIndex &parent, int type, const OrvEngine::ClusterID &value,
                      std::vector<QModelIndex> &indexes) const;
    // The rows of these people: their staff, organisation, class member
    // and single-user rows, and the friend rows of their single chats.
    void indexByValue(const QModelIndex &parent, const std::vector<quint64> &uids,
                      std::vector<QModelIndex> &indexes) const;
    // Rows whose value equals one of values; with matchMembers a single
    // chat also matches the staff, organisation and single-user rows of its
    // other member.
    void indexByValue(const QModelIndex &parent, const std::vector<OrvEngine::ClusterID> &values,
                      std::vector<QModelIndex> &indexes, bool matchMembers) const;
    // Rows whose value equals one of values, each once however many times
    // its value is given, in no particular order.
    void rowsWithValues(const std::vector<OrvEngine::ClusterID> &values,
                        std::vector<ContactsTreeItem *> &rows) const;
    // As above, but each value yields at most one row and values ends
    // holding those that matched none.
    void remainsByValue(const QModelIndex &parent, std::vector<OrvEngine::ClusterID> &values,
                        std::vector<QModelIndex> &indexes, bool matchMembers) const;
    void indexByZoomType(const QModelIndex &parent, int type,
                         std::vector<QModelIndex> &indexes) const;
    void enumCheckedByValue(const QModelIndex &parent,
                            const std::vector<OrvEngine::ClusterID> &values,
                            std::vector<QModelIndex> &indexes) const;

    void setCheckedItems(const QModelIndex &parent, const QList<OrvEngine::ClusterID> &values);
    void setDisableItems(const QList<OrvEngine::ClusterID> &values);
    void resetCheckState();
    void resetEnableState();
    void resetLatestChats();

    void setSingleUsers(const std::vector<quint64> &uids);
    void setSingleUsers(const std::vector<quint64> &uids, OrvEngine::ClusterID &cluster);
    void clearSingleUsers();
    void setSortFilterModel(ContactsSortFilterModel *model);
    void setCustomCourseId(quint64 courseId);

    // True while the tree resets only to repaint (RefreshRole): the rows,
    // their names and values stay, only marks such as the check states may
    // have changed. Proxies keep what they worked out across such a reset.
    bool isRepaintReset() const { return m_repaintReset; }
    // Grows with every row created, destroyed, re-valued or moved.
    quint64 structureRevision() const;
    // While a reset that lists the rows it touched is announced (its
    // modelAboutToBeReset and modelReset): those rows; null for any other
    // reset. Proxies keep what they worked out for the other rows.
    const ContactsTreeTouches *resetTouches() const
    {
        return m_listedReset ? m_touches.get() : nullptr;
    }

    void init();

    QVector<QSharedPointer<OrvEngine::SnapshotLesson>> getValidLesson(quint64 schoolId,
                                                                      quint64 courseId) const;
    bool isSingleLesson(const QSharedPointer<OrvEngine::SnapshotCourse> &course) const;
    bool isSingleLesson(const QVector<QSharedPointer<OrvEngine::SnapshotLesson>> &lessons) const;
    bool isUnknowLesson(const QSharedPointer<OrvEngine::SnapshotCourse> &course,
                        const QVector<QSharedPointer<OrvEngine::SnapshotLesson>> &lessons) const;

Q_SIGNALS:
    // Both the contacts engine and the school chart have synced.
    void syncEnd();

private Q_SLOTS:
    void onInitComplete();

    // Clusters, people and chats.
    void onAddCluster(const std::vector<OrvEngine::ClusterID> &clusters);
    void onDelCluster(const std::vector<OrvEngine::ClusterID> &clusters);
    void onUpdateClusterInfo(const std::vector<OrvEngine::ClusterID> &clusters);
    void onUpdateClusterMemberNicknames(const OrvEngine::ClusterID &id,
                                        const std::vector<quint64> &members);
    void onUpdateUserInfo(const std::vector<quint64> &uids);
    void onUserAvatarChanged(const std::vector<quint64> &users);
    void onClusterAvatarChanged(const std::vector<OrvEngine::ClusterID> &clusters);
    void onUpdateUnreadNoticeCount();
    void onUpdateSessions(const OrvEngine::Sessions &sessions);
    void onDeleteSessions(const OrvEngine::Sessions &sessions);
    void onAddSessions(const OrvEngine::Sessions &sessions);

    // Schools, organisations and class groups.
    void onSchoolChartSyncComplete();
    void onSchoolChartAvatarSyncComplete();
    void onClusterSyncComplete();
    void onUpdateClusterMember(const OrvEngine::ClusterID &id, const std::vector<quint64> &members);
    void onAllOrgSyncComplete();
    void onSchoolSyncComplete(qulonglong sid);
    void updateAClass(const ClusterInfoPtr &clusterInfo);

    // Courses and lessons.
    void onSnapshotCompleted();
    void onCourseAdded(qulonglong schoolId, qulonglong courseId);
    void onRemoveCourse(qulonglong schoolId, qulonglong courseId);
    void onLessonChanged(qulonglong schoolId, qulonglong courseId, qulonglong lessonId);
    void onLessonsChanged(std::vector<std::tuple<quint64, quint64, quint64>> lessons);
    void onCourseNameChanged(qulonglong schoolId, qulonglong courseId, const QString &newName);
    void onSchoolInfoChanged(qulonglong schoolId);

private:
    explicit ContactsTreeModel(QObject *parent = nullptr);

    // cluster, when given, is the engine's record of value, so it is not
    // looked up again for the row's name.
    QModelIndex addNoUpdate(int type, const OrvEngine::ClusterID &value, const QString &name,
                            const QModelIndex &parent, unsigned int lastMsgTime,
                            const OrvEngine::ClusterInfo *cluster = nullptr);
    void remove(const QModelIndex &index);
    void checkSyncFlag(SyncFlag flag);
    void enumCheckedIndex(const QModelIndex &parent, QList<OrvEngine::ClusterID> &values) const;

    void clearOtherSchoolZoom(const std::vector<std::shared_ptr<SchoolChart::SchoolInfo>> &schools);
    void clearOtherCompanyZoom(const std::vector<std::shared_ptr<Org::SchoolInfo>> &organisations);
    // path runs from the chart's top (0) to the department whose rows go
    // under parent; the walks keep it to refuse a department met again on
    // its own path.
    void insertSchoolDepts(quint64 currentUid, quint64 schoolId, std::vector<quint64> &path,
                           const QModelIndex &parent);
    void insertDepts(quint64 currentUid, quint64 orgId, std::vector<quint64> &path,
                     const QModelIndex &parent);

    // These hide QAbstractItemModel's own: resets nest (the first build
    // runs the school-chart sync inside its reset), and only the outermost
    // pair reaches proxies and views, which would otherwise reset and
    // restore their rows twice.
    void beginResetModel();
    void endResetModel();
    // A reset whose changes all go through the rows (and so are logged),
    // besides the rows marked with touch(); nested in another reset it is
    // part of that one.
    void beginListedReset();
    void touch(const ContactsTreeItem *row);
    void touchRowsOf(const std::vector<OrvEngine::ClusterID> &clusters);
    // Sorts the whole tree, or, inside a nested reset, once before the
    // outermost reset ends: nothing looks at the order in between. Only the
    // rows that changed since the last sort are placed again; the order is
    // the one a sort of every row gives.
    void sortTree();

    ContactsTreeItem *itemAt(const QModelIndex &index) const;
    QModelIndex groupIndex(int type) const;
    void setCheckState(const QModelIndex &index, Qt::CheckState state);
    void checkPerson(const QModelIndex &index, Qt::CheckState state);
    QVariant schoolName(const ContactsTreeItem *item) const;
    void rebuildClassGroups();
    // The course and lesson rows of the course engine's snapshots that My
    // groups lacks.
    void addCourseRows(const QModelIndex &groups);
    bool isLessonCourse(const QSharedPointer<OrvEngine::SnapshotCourse> &course, quint64 schoolId,
                        quint64 courseId) const;
    // Makes the recent chats read as order (some of them, and new rows
    // without a parent), announced row by row: proxies map rows by number,
    // so a chat that moves goes out and comes in again.
    void setRecentChats(ContactsTreeItem *group, const QList<AbstractTreeItem *> &order);
    void fillSingleUsers(const std::vector<quint64> &uids, const OrvEngine::ClusterID *cluster);

    static ContactsTreeModel *m_pInstance;

    QPointer<ContactsSortFilterModel> m_proxy;
    quint64 m_customCourseId = 0;
    int m_syncFlags = 0;
    bool m_hasSendedSyncComplete = false;
    int m_resetDepth = 0;
    bool m_sortPending = false;
    bool m_repaintReset = false;
    std::unique_ptr<ContactsTreeIndex> m_index;
    std::unique_ptr<ContactsTreeTouches> m_touches;
    bool m_listedReset = false;
};
