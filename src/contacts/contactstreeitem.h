#pragma once

#include "orvcommon_export.h"

#include "abstracttreeitem.h"
#include "clusterid.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace OrvEngine {
class ClusterInfo;
}

// One row of the shared contacts tree: the invisible root, a group row or a
// contact. A row is identified by its kind and its value; the rest is what
// the views show and what the pickers select. The class also owns the
// order of the tree.
class ORVCOMMON_EXPORT ContactsTreeItem : public AbstractTreeItem
{
public:
    // IMPORTANT: the client stores and compares these numbers; never
    // renumber an entry.
    enum ItemType : qint32 {
        MyGroupsZoom = 1,
        MyFriendsZoom = 2,
        PublicCourseZoom = 3,
        CompanyZoom = 4,
        CompanyDeptZoom = 5,
        SingleUsersZoom = 6,
        NewFriendsZoom = 7,
        SchoolZoom = 8,
        SchoolDeptZoom = 9,
        SchoolClassZoom = 10,
        RecentChatsZoom = 11,
        FriendItem = 12,
        ClusterItem = 13,
        CompanyEmployeeItem = 14,
        SchoolEmployeeItem = 15,
        ClassMemberItem = 16,
        SingleUserItem = 17,
        LessonItem = 18,
        PublicCourseItemA = 19,
        PublicCourseItemC = 20,
        PublicCourseItemB = 21,
        RecentChatItem = 22,
        RootItem = 255,
    };

    ContactsTreeItem(ItemType type, const OrvEngine::ClusterID &value,
                     AbstractTreeItem *parent = nullptr);
    ContactsTreeItem(const ContactsTreeItem &other);
    ContactsTreeItem &operator=(const ContactsTreeItem &other);
    ~ContactsTreeItem() override;

    // Same kind, value and check state; everything else as new, children
    // cloned in order.
    AbstractTreeItem *clone() const override;
    QString toString() const override;
    void appendChild(AbstractTreeItem *child) override;

    ItemType type() const { return m_type; }
    const OrvEngine::ClusterID &value() const { return m_value; }
    void setValue(const OrvEngine::ClusterID &value);
    const QString &name() const { return m_name; }
    // The alias the user gave the row's cluster wins over any name passed
    // in, for every kind of row.
    void setName(const QString &name);
    // As setName, for a caller that holds the engine's record of the row's
    // value already.
    void setName(const QString &name, const OrvEngine::ClusterInfo &cluster);
    Qt::CheckState checkState() const { return m_checkState; }
    void setCheckState(Qt::CheckState state)
    {
        m_checkState = state;
        ++s_stateRevision;
        if (state != Qt::Unchecked)
            markCheckedAbove();
    }
    // False only while no row below has been checked since it came under
    // this group: a list of checked rows passes over such a group unread.
    // Never cleared, so a group that held checked rows is read again.
    bool mayHoldChecked() const { return m_mayHoldChecked; }
    // For a tree whose rows are all unchecked again.
    void forgetCheckedBelow() { m_mayHoldChecked = false; }
    bool isEnable() const { return m_isEnable; }
    void setIsEnable(bool enable)
    {
        m_isEnable = enable;
        ++s_stateRevision;
    }
    bool isForceProcessPressEvent() const { return m_forceProcessPressEvent; }
    void setForceProcessPressEvent(bool force) { m_forceProcessPressEvent = force; }
    bool isForceDisable() const { return m_isForceDisable; }
    // Also enables the row again when cleared.
    void setIsForceDisable(bool disable);
    int sortNum() const { return m_sortNum; }
    void setSortNum(int sortNum);
    quint64 schoolId() const { return m_schoolId; }
    void setSchoolId(quint64 schoolId) { m_schoolId = schoolId; }
    int permission() const { return m_permission; }
    void setPermission(int permission) { m_permission = permission; }
    bool isReapet() const { return m_isRepeat; }
    void setIsRepeat(bool repeat)
    {
        m_isRepeat = repeat;
        ++s_stateRevision;
    }
    quint64 uid() const { return m_uid; }
    void setUid(quint64 uid) { m_uid = uid; }
    quint32 lastMsgTime() const { return m_lastMsgTime; }
    void setLastMsgTime(quint32 time);
    bool isLatestChat() const { return m_isLatestChat; }
    void setLatestChat(bool latest) { m_isLatestChat = latest; }

    bool isProcessPressEvent() const { return m_isEnable || m_forceProcessPressEvent; }
    QList<OrvEngine::ClusterID> values() const;
    ContactsTreeItem *childByValue(const OrvEngine::ClusterID &value) const;
    // Orders the children; the root and group rows go on into their group
    // children.
    void sort();

    static bool isZoomType(int type);
    static bool isLeafZoomType(int type);
    static ItemType valueToType(const OrvEngine::ClusterID &value);
    static int toSortNum(int type);
    // Whether a sorts before b.
    static bool compareItem(const AbstractTreeItem *a, const AbstractTreeItem *b);
    // Names in the collation of the current default locale (an empty name
    // first), which follows that locale when it changes.
    static bool compareString(const QString &a, const QString &b);
    static void setDefaultPermission(int permission);
    static int defaultPermission();
    // Grows whenever any row's check, repeat or enabled state is set, so a
    // count over rows can tell that none of them changed since.
    static quint64 stateRevision() { return s_stateRevision; }

private:
    // The tree's index tracks which rows may have left their place in the
    // order since their group was last sorted (m_orderChanged), so the
    // model re-sorts only those.
    friend class ContactsTreeIndex;

    static quint64 s_stateRevision;

    void setShownName(const QString &shown);
    // Marks the groups above up to the first one marked already: every
    // group above a marked one is marked too.
    void markCheckedAbove();

    ItemType m_type;
    OrvEngine::ClusterID m_value;
    QString m_name;
    Qt::CheckState m_checkState = Qt::Unchecked;
    bool m_isEnable = true;
    bool m_forceProcessPressEvent = false;
    bool m_isForceDisable = false;
    int m_sortNum = -1;
    quint64 m_schoolId = 0;
    int m_permission = 0;
    bool m_isRepeat = false;
    quint64 m_uid = 0;
    quint32 m_lastMsgTime = 0;
    bool m_isLatestChat = false;
    bool m_orderChanged = false;
    bool m_mayHoldChecked = false;
};
