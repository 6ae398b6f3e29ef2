#pragma once

#include "clusterid.h"
#include "clustermemberinfo.h"
#include "clusteruserconfig.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace OrvEngine {

// One chat target the user belongs to: a single chat, a class, a group, a
// course... with its members.
class ClusterInfo
{
public:
    ClusterInfo() = default;
    explicit ClusterInfo(const ClusterID &id, const QString &name = QString());

    const ClusterID &id() const { return m_id; }
    void setId(const ClusterID &id) { m_id = id; }
    // The name the cluster's owner gave it; empty for single chats and for
    // group chats nobody named.
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // The logged-in user's own settings for this cluster; null when none.
    const ClusterUserConfigPtr &userConfig() const { return m_userConfig; }
    void setUserConfig(const ClusterUserConfigPtr &config) { m_userConfig = config; }
    quint64 schoolId() const { return m_schoolId; }
    // The engine's state of the cluster (open, ended ...).
    quint8 status() const { return m_status; }
    void setStatus(quint8 status) { m_status = status; }
    void setSchoolId(quint64 schoolId) { m_schoolId = schoolId; }
    // 7 marks an administrative class of a school.
    int courseType() const { return m_courseType; }
    void setCourseType(int courseType) { m_courseType = courseType; }
    quint64 ownerUID() const { return m_ownerUid; }
    void setOwnerUID(quint64 uid) { m_ownerUid = uid; }
    // For a single chat: the two people are friends (not just classmates
    // who once talked). Classes and groups the user is in count as
    // friendly unless the user was shut out of them.
    bool isFriendly() const { return m_friendly; }
    void setFriendly(bool friendly) { m_friendly = friendly; }
    // False once the cluster was dissolved; its record stays for the chat
    // history.
    bool isAlive() const { return m_alive; }
    void setAlive(bool alive) { m_alive = alive; }
    // The class is held for a course (a teaching class, not a chat group).
    bool hasCourseAttr() const { return m_courseAttr; }
    void setCourseAttr(bool courseAttr) { m_courseAttr = courseAttr; }
    // Anyone with the class's invitation may join without the head
    // teacher's approval.
    bool everyoneCanJoin() const { return m_everyoneCanJoin; }
    void setEveryoneCanJoin(bool everyoneCanJoin) { m_everyoneCanJoin = everyoneCanJoin; }

    // The cluster is alive and uid is one of its valid members.
    bool isValid(quint64 uid) const;
    // uid may not speak in this chat: muted on their own, or everyone but
    // the owner muted at once.
    bool isMute(quint64 uid) const;
    bool isMuteAll() const { return m_muteAll; }
    void setMuteAll(bool muted) { m_muteAll = muted; }
    void setMemberMuted(quint64 uid, bool muted);
    bool hasMember(quint64 uid) const;
    // The member entry of uid, valid or not; null when uid never was one.
    ClusterMemberInfoPtr getMember(quint64 uid) const;
    // For a single chat: the member who is not myUid.
    ClusterMemberInfoPtr targetMember(quint64 myUid) const;

    const ClusterMemberInfos &members() const { return m_members; }
    void setMembers(const ClusterMemberInfos &members);
    void addMember(const ClusterMemberInfoPtr &member);
    ClusterMemberInfos vaildMmembers() const;
    // Orders members as the class lists show them: the current user, then
    // the owner, then the teaching roles, then everyone else, each group in
    // the engine's order.
    void sortMembers(ClusterMemberInfos &members, quint64 currentUid) const;

private:
    int memberPosition(quint64 uid) const;

    ClusterID m_id;
    QString m_name;
    ClusterUserConfigPtr m_userConfig;
    quint64 m_schoolId = 0;
    quint8 m_status = 0;
    int m_courseType = 0;
    quint64 m_ownerUid = 0;
    bool m_friendly = false;
    bool m_alive = true;
    bool m_courseAttr = false;
    bool m_everyoneCanJoin = false;
    bool m_muteAll = false;
    QSet<quint64> m_mutedMembers;
    ClusterMemberInfos m_members;
    // Built on the first lookup in a large cluster; small ones are scanned.
    mutable QHash<quint64, int> m_memberIndex;
};

using ClusterInfoPtr = std::shared_ptr<ClusterInfo>;
using ClusterInfos = std::vector<ClusterInfoPtr>;

} // namespace OrvEngine
