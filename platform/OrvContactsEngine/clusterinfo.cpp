/*
 * Looks up, mutes and orders the members of a cluster. Lookups by uid go through memberPosition,
 * which scans short lists and uses a lazily built hash for longer ones. The hash stores positions
 * in m_members, so code that changes that vector must update the hash or empty it. Muted uids sit
 * in a set of their own and need not belong to members.
 */
#include "clusterinfo.h"

#include <algorithm>

namespace OrvEngine {

namespace {

// Below this many members a scan is cheaper than keeping a hash.
constexpr int IndexedMemberCount = 16;

// The first match wins, so a current user who also owns the cluster ranks 0, not 1.
int memberRank(const ClusterMemberInfo &member, quint64 currentUid, quint64 ownerUid)
{
    if (member.id() == currentUid)
        return 0;
    if (member.id() == ownerUid)
        return 1;
    if (member.lessonIdentity() == 3 || member.lessonIdentity() == 4)
        return 2;
    return 3;
}

} // namespace

ClusterInfo::ClusterInfo(const ClusterID &id, const QString &name)
    : m_id(id)
    , m_name(name)
{ }

bool ClusterInfo::isValid(quint64 uid) const
{
    return m_alive && hasMember(uid);
}

bool ClusterInfo::isMute(quint64 uid) const
{
    // Muting everyone spares the owner, but a mute of their own does not: with owner 5 and all
    // muted, 5 may still speak unless 5 is in m_mutedMembers too.
    return m_mutedMembers.contains(uid) || (m_muteAll && uid != m_ownerUid);
}

void ClusterInfo::setMemberMuted(quint64 uid, bool muted)
{
    if (muted)
        m_mutedMembers.insert(uid);
    else
        m_mutedMembers.remove(uid);
}

bool ClusterInfo::hasMember(quint64 uid) const
{
    const int position = memberPosition(uid);
    return position >= 0 && m_members[size_t(position)]->isValid();
}

ClusterMemberInfoPtr ClusterInfo::getMember(quint64 uid) const
{
    const int position = memberPosition(uid);
    return position >= 0 ? m_members[size_t(position)] : ClusterMemberInfoPtr();
}

// Skips null entries but not members who have left, so the peer of an old chat is still found.
ClusterMemberInfoPtr ClusterInfo::targetMember(quint64 myUid) const
{
    for (const ClusterMemberInfoPtr &member : m_members) {
        if (member && member->id() != myUid)
            return member;
    }
    return {};
}

void ClusterInfo::setMembers(const ClusterMemberInfos &members)
{
    m_members = members;
    m_memberIndex.clear();
}

void ClusterInfo::addMember(const ClusterMemberInfoPtr &member)
{
    if (!member)
        return;
    const int position = memberPosition(member->id());
    if (position >= 0) {
        m_members[size_t(position)] = member;
        return;
    }
    m_members.push_back(member);
    // An empty hash means it is not built yet. Inserting just this member would make it look
    // complete and hide the others from memberPosition.
    if (!m_memberIndex.isEmpty())
        m_memberIndex.insert(member->id(), int(m_members.size() - 1));
}

ClusterMemberInfos ClusterInfo::vaildMmembers() const
{
    ClusterMemberInfos valid;
    valid.reserve(m_members.size());
    for (const ClusterMemberInfoPtr &member : m_members) {
        if (member && member->isValid())
            valid.push_back(member);
    }
    return valid;
}

void ClusterInfo::sortMembers(ClusterMemberInfos &members, quint64 currentUid) const
{
    // The comparison below dereferences its entries, so nulls must go first.
    members.erase(std::remove(members.begin(), members.end(), nullptr), members.end());
    // With current user 7 and owner 5, uids 9, 5, 8, 7 become 7, 5, 9, 8 when 9 and 8 have no
    // teaching role; the stable sort keeps 9 before 8.
    std::stable_sort(
            members.begin(), members.end(),
            [this, currentUid](const ClusterMemberInfoPtr &a, const ClusterMemberInfoPtr &b) {
                return memberRank(*a, currentUid, m_ownerUid)
                        < memberRank(*b, currentUid, m_ownerUid);
            });
}

int ClusterInfo::memberPosition(quint64 uid) const
{
    if (m_members.size() < size_t(IndexedMemberCount)) {
        for (size_t i = 0; i < m_members.size(); ++i) {
            if (m_members[i] && m_members[i]->id() == uid)
                return int(i);
        }
        return -1;
    }
    // Filled from the back because insert overwrites: for a uid at positions 3 and 10, 10 is
    // stored first and then 3, which the lookup returns.
    if (m_memberIndex.isEmpty()) {
        m_memberIndex.reserve(int(m_members.size()));
        // Later entries of one uid never replace the first, as in the scan.
        for (int i = int(m_members.size()) - 1; i >= 0; --i) {
            if (m_members[size_t(i)])
                m_memberIndex.insert(m_members[size_t(i)]->id(), i);
        }
    }
    return m_memberIndex.value(uid, -1);
}

} // namespace OrvEngine
