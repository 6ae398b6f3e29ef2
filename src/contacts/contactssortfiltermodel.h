#pragma once

#include "orvcommon_export.h"

#include "clusterid.h"

#include <KRecursiveFilterProxyModel>

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

class ContactsTreeItem;
class ContactsTreeModel;
class OrvSearchNormalData;
class QAbstractItemView;

namespace ContactsFilterDetail {
template<typename Match>
class MatchTable;
class SearchRecordIndex;
struct PassCache;
struct RowKey;
struct WalkStamp;
} // namespace ContactsFilterDetail

// The per-view filter over the shared contacts tree. Each picker, search
// popup and chosen-contacts list makes its own, with the filter-mode bits
// of what it shows and of what must match the search text. Group rows stay
// while they hold a passing row (or by the keep bits); matched rows
// remember where the text was found, for the row painters. Checking,
// enabling and counting walk the rows this proxy shows and change the
// shared tree items, so every proxy over the tree sees the result.
class ORVCOMMON_EXPORT ContactsSortFilterModel : public KRecursiveFilterProxyModel
{
    Q_OBJECT
public:
    // IMPORTANT: the client builds proxies with these numbers; never
    // renumber.
    enum FilterMode {
        ShowFriends = 0x1,
        SearchFriends = 0x2,
        ShowGroups = 0x4,
        SearchGroups = 0x8,
        ShowLessons = 0x10,
        SearchLessons = 0x20,
        ShowPublicCourseItemC = 0x40,
        ShowPublicCourseItemA = 0x80,
        ShowOrgMembers = 0x100,
        SearchOrgMembers = 0x200,
        ShowSingleUsers = 0x400,
        SearchSingleUsers = 0x800,
        CheckedOnly = 0x1000,
        KeepMainGroups = 0x2000,
        ExcludeSelf = 0x4000,
        ShowPublicCourseItemB = 0x8000,
        KeepNewFriendsGroup = 0x10000,
        ShowLessonRoleClasses = 0x20000,
        SearchLessonRoleClasses = 0x40000,
        KeepSchoolGroups = 0x80000,
        ShowSchoolEmployees = 0x100000,
        SearchSchoolEmployees = 0x200000,
        ShowClassMembers = 0x400000,
        SearchClassMembers = 0x800000,
        LessonRoleRecentChatsOnly = 0x1000000,
        SearchLessonRoleRecentChats = 0x2000000,
    };

    // The fields the search text is matched against.
    enum FieldType {
        GroupName = 0x1,
        NickName = 0x2,
        Telephone = 0x4,
        ClassID = 0x8,
        PublicCourseName = 0x10,
        IncludeVisible = 0x20,
        Include = 0x40,
        OrgMemberName = 0x80,
        CourseMemberName = 0x200,
        EmployeeName = 0x400,
    };

    enum FilterFrom {
        FromItemOrder = 0,
        FromAllSelectable = 1,
        FromDefault = 2,
    };

    // IMPORTANT: the client's delegates read these numbers; never
    // renumber.
    enum DataRole {
        FilterStringRole = 513,
        MatchTextRole = 514,
        MatchFieldRole = 515,
        LeafCountRole = 516,
        MatchPositionRole = 517,
        MatchPositionStringRole = 518,
        GroupPathRole = 519,
    };

    // Where the search text was found in one row.
    struct FilterMatch
    {
        int field = 0;
        int position = 0;
        QString text;
        QString positionString;
    };

    ContactsSortFilterModel(QAbstractItemModel *sourceModel, int filterMode,
                            QObject *parent = nullptr);
    ~ContactsSortFilterModel() override;

    void setSourceModel(QAbstractItemModel *sourceModel) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Searches for text, then filters the whole tree again; announced as
    // one model reset.
    void setFilterString(const QString &text);
    void setFilterFieldType(int fieldType);
    static QString fieldTypeToString(FieldType type);
    void setFilterFrom(FilterFrom from);
    // Checkability comes from flags() and the check operations.
    void setCheckable(bool checkable);
    // The people and the course the single-users group was filled with, for
    // the course-member search.
    void setUidFilter(const std::vector<quint64> &uids);
    void setCourseIdFilter(quint64 courseId);
    // Limits school rows and their staff to these schools; the school rows
    // are tested again at once.
    void setFilterSchool(const std::vector<quint64> &schoolIds);
    void clearFilterSchool();
    bool hasSchoolZoom() const;
    void unsetFilterMode(int bits);
    // Recent chats may pass, at most count of them (-1: all).
    void filterLatestChats(int count);
    void refreshUi();
    // Repaints the row (a row with children, or an invalid index, resets
    // the whole tree).
    void updateSourceModel(const QModelIndex &index);
    bool isEmpty(const QModelIndex &index) const;
    bool isEmptyZoomItem(const QModelIndex &index) const;
    // Adds the view's height of the row and the rows below it to height,
    // in the order the view shows them; stops once height reaches enough.
    void enumChildHeight(const QModelIndex &index, QAbstractItemView *view, int &height,
                         int enough = std::numeric_limits<int>::max()) const;

    // Checks the row or group; limit is the number of contacts the caller
    // still allows and is counted down (0 or less: no limit).
    void check(const QModelIndex &index, int &limit);
    void uncheck(const QModelIndex &index);
    // Single selection: unchecks everything under root in the shared tree,
    // then checks index if it was unchecked.
    void signalCheck(const QModelIndex &root, const QModelIndex &index);
    void setCheckedItems(const QModelIndex &index, const QList<OrvEngine::ClusterID> &ids);
    void setDisableItems(const QList<OrvEngine::ClusterID> &ids);
    void updateAllItemsStatus(const QModelIndex &index);
    void resetParentEnableState(const QModelIndex &index);
    void processDisbleUncheck(const QModelIndex &index);
    void processAllEnabled(const QModelIndex &index);
    void processInitForceDisableState(const QModelIndex &index);
    void setPermision(const QModelIndex &index, int &count);
    void enumChecked(const QModelIndex &index, QList<OrvEngine::ClusterID> &values) const;
    void enumCheckedWithPermission(const QModelIndex &index,
                                   std::map<OrvEngine::ClusterID, int> &permissions) const;
    void enumCheckedCount(const QModelIndex &index, int &count) const;
    void enumUnCheckedCount(const QModelIndex &index, int &count) const;
    void enumDisabledCount(const QModelIndex &index,
                           std::vector<OrvEngine::ClusterID> &values) const;
    void updateRecentChatNode(const OrvEngine::ClusterID &id);

    int filterMode() const { return m_filterMode; }
    int filterFieldType() const { return m_fieldType; }
    FilterFrom filterFrom() const { return m_filterFrom; }
    QString filterString() const { return m_filterString; }
    const std::vector<quint64> &schoolFilter() const { return m_schoolFilter; }
    OrvSearchNormalData *searchData() const { return m_searchData; }
    // What setUidFilter and setCourseIdFilter last handed the search.
    const std::vector<quint64> &uidFilter() const { return m_uidFilter; }
    quint64 courseIdFilter() const { return m_courseIdFilter; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    bool acceptRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    using SeenSet = QSet<OrvEngine::ClusterID>;
    using IdSet = QSet<OrvEngine::ClusterID>;

    bool enumCheck(const QModelIndex &index, int &limit, SeenSet &seen);
    void enumUncheck(const QModelIndex &index, SeenSet &seen);
    void enumRepeat(const QModelIndex &current, const QModelIndex &excluded, const SeenSet &seen,
                    int state);
    void repeatOutside(const QModelIndex &excluded, const SeenSet &seen, int state);
    bool enumSetCheckedItems(const QModelIndex &index, const IdSet &ids);
    bool enumSetDisableItems(const QModelIndex &index, const IdSet &ids);
    bool updateZoomItemsStatus(const QModelIndex &index, bool &enabledOut);
    bool updateTreeItemsStatus(const QModelIndex &source, bool &enabledOut);
    static bool leafStatus(const ContactsTreeItem *item, bool &enabledOut);
    void enumParentEnableState(const QModelIndex &index, int &disabledCount);
    bool enumPermision(const QModelIndex &index, int &count);
    void checkWithSeenSet(const QModelIndex &index, int &limit);
    // The row at index when it has an item, then every row below it; and
    // only the rows without children.
    void walkRows(const QModelIndex &index,
                  const std::function<void(ContactsTreeItem *)> &visit) const;
    void walkLeaves(const QModelIndex &index,
                    const std::function<void(const ContactsTreeItem *)> &visit) const;
    bool walksFollowTree() const;
    // How many leaves under index counts takes; kind tells the counts apart.
    int keptCount(const QModelIndex &index, int kind,
                  const std::function<bool(const ContactsTreeItem *)> &counts) const;
    // keptCount over the tree's rows from source, group by group.
    int countBelow(const QModelIndex &source, int kind,
                   const std::function<bool(const ContactsTreeItem *)> &counts) const;
    bool groupCountsHold() const;
    // What a walk from the tree row root (null: the top) reads, as things
    // stand.
    ContactsFilterDetail::WalkStamp walkStamp(const void *root) const;
    // The tree's structure revision; 0 over another model.
    quint64 treeRevision() const;
    // The tree rows that this proxy shows under source, in order.
    void forEachShownChild(const QModelIndex &source,
                           const std::function<void(const QModelIndex &)> &visit) const;
    // walkRows (or walkLeaves) from a row of the tree that this proxy shows.
    void walkTree(const QModelIndex &source, bool leavesOnly,
                  const std::function<void(ContactsTreeItem *)> &visit) const;

    bool testFriendFilterByUid(quint64 uid, QString &positionString, bool aliasUsed) const;
    bool testCourseFilterByClusterID(quint64 clusterId, QString &positionString) const;
    bool testCourseMemberFilterByUid(quint64 uid, QString &positionString) const;
    bool testEmployeeFilterByUid(quint64 uid, const QString &name, QString &positionString) const;

    // What the row's kind and record key alone tell: the row without
    // children at sourceRow, when this proxy's search can turn rows away
    // by them; and whether it does.
    const ContactsFilterDetail::RowKey *rowKey(int sourceRow,
                                               const QModelIndex &sourceParent) const;
    bool turnedAway(const ContactsFilterDetail::RowKey &row) const;
    bool keysTurnRowsAway() const;
    void forgetRowKeys() const;

    bool acceptItem(const ContactsTreeItem *item, int sourceRow) const;
    // ClusterFact bits of the row's cluster, looked up once per row until
    // the tree's rows or the engine's records change.
    quint8 clusterFacts(const ContactsTreeItem *item) const;
    bool acceptFriend(const ContactsTreeItem *item) const;
    bool acceptCluster(const ContactsTreeItem *item) const;
    bool acceptLessonRoleCluster(const ContactsTreeItem *item) const;
    bool acceptRecentChat(const ContactsTreeItem *item, int sourceRow) const;
    bool record(const ContactsTreeItem *item, int field, int position, const QString &text,
                const QString &positionString = QString()) const;
    bool inSchoolFilter(quint64 schoolId) const;
    // What the group rules decide for a zoom row; -1 when none applies.
    int groupRule(const ContactsTreeItem *item) const;
    // The kinds of row below a group, and the kinds that can pass here or
    // be kept by a group rule, one bit per kind.
    quint32 kindsBelow(const ContactsTreeItem *group) const;
    quint32 passingKinds() const;
    quint32 ruleKinds() const;
    static quint32 kindBit(int type);
    static quint32 kindBits(bool when, std::initializer_list<int> types);

    // The rows under a proxy row. A row the tree holds no children for is
    // answered without the base class's mapping, which it would otherwise
    // build for every leaf a walk asks about.
    int proxyRows(const QModelIndex &proxyIndex) const
    {
        return hasChildren(proxyIndex) ? rowCount(proxyIndex) : 0;
    }
    // The tree item behind a row of this proxy, and behind a source row.
    ContactsTreeItem *itemOf(const QModelIndex &proxyIndex) const;
    ContactsTreeItem *sourceItem(int sourceRow, const QModelIndex &sourceParent) const;
    const FilterMatch *matchOf(const QModelIndex &proxyIndex) const;
    int leafCount(const QModelIndex &proxyIndex) const;
    void collectLeafIds(const QModelIndex &proxyIndex, QSet<quint64> &ids) const;
    QVariant groupPath(const QModelIndex &proxyIndex) const;

    void connectSource(QAbstractItemModel *model);
    void onSourceAboutToBeReset();
    void onSourceReset();
    // Whether the answers of the rows a reset of the tree does not touch
    // outlive it; and forgetting those of the rows it touched.
    bool answersOutliveListedReset() const;
    void forgetTouchedAnswers();
    void forgetRecentChats();
    void onSourceLayoutChanging();
    void onSourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                             const QVector<int> &roles);
    void forwardDataChanged(const QModelIndex &parent, const QModelIndex &topLeft,
                            const QModelIndex &bottomRight, const QVector<int> &roles);
    // The rows first to last under group were tested again: its answer,
    // and those above it, follow. False when one of them changed or was not
    // known.
    bool updateGroupAnswer(const QModelIndex &group, int first, int last);
    void onOwnReset();
    // Forgets every remembered filter answer (the tree or the filter
    // changed).
    void forgetAnswers() const;
    // Whether the answers still hold across the tree's reset now under
    // way.
    bool answersOutliveReset() const;

    quint64 m_myUid = 0;
    int m_filterMode;
    int m_fieldType = 0x41F;
    QString m_filterString;
    // Keyed by tree item: entries of removed rows are dropped, and the
    // whole cache goes with a reset or layout change of the tree, so a
    // freed item's address never answers for a new row.
    std::unique_ptr<ContactsFilterDetail::MatchTable<FilterMatch>> m_matchCache;
    FilterFrom m_filterFrom = FromDefault;
    std::vector<quint64> m_schoolFilter;
    OrvSearchNormalData *m_searchData = nullptr;
    int m_latestChatsCount = 5;
    bool m_filterLatestChats = false;

    std::vector<quint64> m_uidFilter;
    quint64 m_courseIdFilter = 0;
    QPointer<ContactsTreeModel> m_treeModel;
    std::unique_ptr<ContactsFilterDetail::SearchRecordIndex> m_records;
    std::unique_ptr<ContactsFilterDetail::PassCache> m_pass;
    QVector<QMetaObject::Connection> m_sourceConnections;
    bool m_syncBasePattern = false;
    // Source dataChanged reaches the base classes through us.
    bool m_handlesDataChanged = false;
};
