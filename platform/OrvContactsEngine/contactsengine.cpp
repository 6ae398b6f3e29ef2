/*
 * Keeps clusters and people in memory and answers lookups and display names from them. m_order
 * holds the clusters in store order, m_positions gives an id's slot there, m_clusters gives its
 * record, and m_singleByUid leads from a person to their single chat; setCluster and removeCluster
 * keep these in step. Names of chat members are found through the cluster's member list and then
 * m_users. The setters emit no signals, so the code that fills the store has to announce changes.
 * Store single chats after the current uid is known, because the index leaves that user out.
 */
#include "contactsengine.h"

#include "coreengine.h"
#include "orvutilstext.h"

#include <QStringList>

namespace OrvEngine {

ContactsEngine *ContactsEngine::instance()
{
    static ContactsEngine engine;
    return &engine;
}

ContactsEngine::ContactsEngine()
{
    // Done in the constructor so that the types are registered before anyone can connect to the
    // engine's signals; queued delivery depends on it.
    registerEngineMetaTypes();
}

ContactsEngine::~ContactsEngine()
{
    joinCallbackThreads();
}

ClusterInfoPtr ContactsEngine::clusterInfoById(const ClusterID &id, bool requestIfMissing) const
{
    Q_UNUSED(requestIfMissing)
    return m_clusters.value(id);
}

ClusterInfoPtr ContactsEngine::singleClusterByUid(quint64 uid) const
{
    return m_singleByUid.value(uid);
}

UserInfoPtr ContactsEngine::userInfoByClusterId(const ClusterID &id) const
{
    if (id.type != ClusterTypeUser)
        return {};
    const ClusterInfoPtr cluster = m_clusters.value(id);
    if (!cluster)
        return {};
    const ClusterMemberInfoPtr peer = cluster->targetMember(CoreEngine::instance()->currentUid());
    return peer ? m_users.value(peer->id()) : UserInfoPtr();
}

UserInfoPtr ContactsEngine::userInfoByUid(quint64 uid, bool requestIfMissing) const
{
    Q_UNUSED(requestIfMissing)
    return m_users.value(uid);
}

// Sets the flag to true but never to false, so the caller must initialise it. A person who is not
// stored gives an empty name.
QString ContactsEngine::userNameByUid(bool *unavailable, quint64 uid, bool requestIfMissing) const
{
    Q_UNUSED(requestIfMissing)
    if (unavailable && isAccountCancelled(uid))
        *unavailable = true;
    return personName(m_users.value(uid));
}

QString ContactsEngine::singleChatPeerName(bool *unavailable, const ClusterID &id,
                                           bool requestIfMissing) const
{
    Q_UNUSED(requestIfMissing)
    const ClusterInfoPtr cluster = m_clusters.value(id);
    if (!cluster)
        return {};
    const ClusterMemberInfoPtr peer = cluster->targetMember(CoreEngine::instance()->currentUid());
    if (!peer)
        return {};
    if (unavailable && isAccountCancelled(peer->id()))
        *unavailable = true;
    // The person's own name goes before the nickname here, while clusterMemberNicknames prefers
    // the nickname.
    const QString name = personName(m_users.value(peer->id()));
    return name.isEmpty() ? peer->nickname() : name;
}

QString ContactsEngine::userDisplayName(const ClusterID &id, int kind) const
{
    Q_UNUSED(kind)
    if (id.type == ClusterTypeUser)
        return singleChatPeerName(nullptr, id);
    // For types other than a single chat, the number in the id is taken as the person's uid.
    return personName(m_users.value(id.id));
}

QString ContactsEngine::composedClusterName(const ClusterID &id, const QFontMetrics &metrics,
                                            int width) const
{
    const ClusterInfoPtr cluster = m_clusters.value(id);
    if (!cluster)
        return {};
    const quint64 me = CoreEngine::instance()->currentUid();
    QStringList names;
    for (const ClusterMemberInfoPtr &member : cluster->vaildMmembers()) {
        if (member->id() == me)
            continue;
        QString name = personName(m_users.value(member->id()));
        if (name.isEmpty())
            name = member->nickname();
        // A member with neither name is left out, so the joined text has no empty place between
        // two commas.
        if (!name.isEmpty())
            names << name;
    }
    return metrics.elidedText(names.join(QStringLiteral(", ")), Qt::ElideRight, width);
}

std::string ContactsEngine::fallbackNameById(const ClusterID &id) const
{
    return std::to_string(id.id);
}

QMap<quint64, QString> ContactsEngine::clusterMemberNicknames(const ClusterID &id,
                                                              const std::vector<quint64> &uids,
                                                              const NicknamesCallback &callback,
                                                              bool a, bool b, bool c, bool d,
                                                              bool e) const
{
    Q_UNUSED(callback)
    Q_UNUSED(a)
    Q_UNUSED(b)
    Q_UNUSED(c)
    Q_UNUSED(d)
    Q_UNUSED(e)
    QMap<quint64, QString> nicknames;
    const ClusterInfoPtr cluster = m_clusters.value(id);
    if (!cluster)
        return nicknames;
    for (quint64 uid : uids) {
        const ClusterMemberInfoPtr member = cluster->getMember(uid);
        if (!member)
            continue;
        QString name = member->nickname();
        if (name.isEmpty())
            name = personName(m_users.value(uid));
        // A member without any name still gets an entry, with an empty string; a uid that has no
        // member entry is absent from the map.
        nicknames.insert(uid, name);
    }
    return nicknames;
}

bool ContactsEngine::isAccountCancelled(quint64 uid) const
{
    const UserInfoPtr user = m_users.value(uid);
    // Cancellation is read from the stored telephone, so a person who is not stored counts as not
    // cancelled.
    return user && OrvUtils::isAccountCancellation(user->telephone());
}

bool ContactsEngine::telephoneSearchBlocked(quint64 uid, int kind) const
{
    Q_UNUSED(kind)
    return m_telephoneBlocked.contains(uid);
}

void ContactsEngine::setCluster(const ClusterInfoPtr &cluster)
{
    if (!cluster)
        return;
    const ClusterID id = cluster->id();
    const auto position = m_positions.constFind(id);
    if (position != m_positions.constEnd()) {
        // Must run before the slot is overwritten: the old record's members tell which index
        // entries to drop, and the new record may list other people.
        unindexSingleCluster(m_order[size_t(*position)]);
        m_order[size_t(*position)] = cluster;
    } else {
        m_positions.insert(id, int(m_order.size()));
        m_order.push_back(cluster);
    }
    m_clusters.insert(id, cluster);
    indexSingleCluster(cluster);
}

void ContactsEngine::removeCluster(const ClusterID &id)
{
    const int position = m_positions.value(id, -1);
    if (position < 0)
        return;
    unindexSingleCluster(m_order[size_t(position)]);
    m_order.erase(m_order.begin() + position);
    m_clusters.remove(id);
    m_positions.remove(id);
    // The clusters behind the gap have moved down by one. Removing slot 1 of four turns slots 2
    // and 3 into 1 and 2, so the loop starts at the removed position.
    for (size_t i = size_t(position); i < m_order.size(); ++i)
        m_positions[m_order[i]->id()] = int(i);
}

void ContactsEngine::setUser(const UserInfoPtr &user)
{
    if (user)
        m_users.insert(user->uid(), user);
}

void ContactsEngine::removeUser(quint64 uid)
{
    m_users.remove(uid);
}

void ContactsEngine::setTelephoneSearchBlocked(quint64 uid, bool blocked)
{
    if (blocked)
        m_telephoneBlocked.insert(uid);
    else
        m_telephoneBlocked.remove(uid);
}

void ContactsEngine::clear()
{
    m_order.clear();
    m_clusters.clear();
    m_positions.clear();
    m_singleByUid.clear();
    m_users.clear();
    m_telephoneBlocked.clear();
    m_syncPending.clear();
    m_classroomClusters.clear();
    m_chineseLocale = false;
    m_singleClustersAnswer = SingleClustersAnswer::Later;
    m_singleClustersRequests.clear();
    // Requests still held are dropped here without their callbacks being called.
    m_heldSingleClusters.clear();
    joinCallbackThreads();
}

void ContactsEngine::indexSingleCluster(const ClusterInfoPtr &cluster)
{
    if (cluster->id().type != ClusterTypeUser)
        return;
    // The current user is a member of their own single chats; indexing them too would make each
    // chat overwrite the one before under the same uid.
    const quint64 me = CoreEngine::instance()->currentUid();
    for (const ClusterMemberInfoPtr &member : cluster->members()) {
        if (member && member->id() != me)
            m_singleByUid.insert(member->id(), cluster);
    }
}

void ContactsEngine::unindexSingleCluster(const ClusterInfoPtr &cluster)
{
    if (!cluster || cluster->id().type != ClusterTypeUser)
        return;
    for (const ClusterMemberInfoPtr &member : cluster->members()) {
        // The entry may meanwhile lead to another chat with the same person, stored later; it is
        // dropped only if it still leads to this one.
        if (member && m_singleByUid.value(member->id()) == cluster)
            m_singleByUid.remove(member->id());
    }
}

QString ContactsEngine::personName(const UserInfoPtr &user) const
{
    if (!user)
        return {};
    // The display name wins; the nickname stands in when it is empty.
    return user->displayName().isEmpty() ? user->nickname() : user->displayName();
}

ClusterInfos ContactsEngine::allCourseClusters() const
{
    ClusterInfos courses;
    for (const ClusterInfoPtr &cluster : m_order) {
        if (cluster && cluster->id().type == ClusterTypeClass)
            courses.push_back(cluster);
    }
    return courses;
}

void ContactsEngine::setClusterSyncComplete(const ClusterID &id, bool complete)
{
    // Just the unfinished ids are kept, so a cluster nothing was reported about counts as
    // complete.
    if (complete)
        m_syncPending.remove(id);
    else
        m_syncPending.insert(id);
}

} // namespace OrvEngine
