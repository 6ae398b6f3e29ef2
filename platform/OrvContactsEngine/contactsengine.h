#pragma once

#include "clusterid.h"
#include "clusterinfo.h"
#include "enginemetatypes.h"
#include "userinfo.h"

#include <QFontMetrics>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace OrvEngine {

// The contacts engine: the user's clusters (single chats, classes, groups,
// courses) and the people in them. An in-memory store here: the host and
// the tests fill it through the setters and announce changes by emitting
// its signals, as the real engine does after a server push.
class ContactsEngine : public QObject
{
    Q_OBJECT
public:
    using NicknamesCallback = std::function<void(const QMap<quint64, QString> &)>;
    using SingleClustersCallback = std::function<void(const std::vector<ClusterID> &)>;

    // How createSingleClusters answers: on a later turn of the engine's
    // thread, from a thread of its own (as the real engine may), never, or
    // on a later turn with no ids at all (the server made no chat).
    enum class SingleClustersAnswer { Later, FromOtherThread, Never, NoChats };

    static ContactsEngine *instance();

    // The flag of the lookups below asks the real engine to fetch what it
    // does not hold yet; the store here holds everything it was given and
    // ignores it.
    ClusterInfoPtr clusterInfoById(const ClusterID &id, bool requestIfMissing = false) const;
    // Every cluster, in the order they were stored.
    ClusterInfos allClusters() const { return m_order; }
    // The single chat with the person uid.
    ClusterInfoPtr singleClusterByUid(quint64 uid) const;
    // The person behind a single chat.
    UserInfoPtr userInfoByClusterId(const ClusterID &id) const;
    UserInfoPtr userInfoByUid(quint64 uid, bool requestIfMissing = false) const;

    // Display names. unavailable (may be null) is set when the person can
    // no longer be reached (a cancelled account), so the row is disabled.
    QString userNameByUid(bool *unavailable, quint64 uid, bool requestIfMissing = false) const;
    QString singleChatPeerName(bool *unavailable, const ClusterID &id,
                               bool requestIfMissing = false) const;
    // The name of a person-type target (single chat, staff, organisation
    // member); kind is kept for the real engine's variants.
    QString userDisplayName(const ClusterID &id, int kind = 0) const;
    // The members' names, joined and elided to width, for a group chat
    // nobody named.
    QString composedClusterName(const ClusterID &id, const QFontMetrics &metrics, int width) const;
    // What to show while a name is still unknown: the id itself.
    std::string fallbackNameById(const ClusterID &id) const;
    // The members' nicknames in one cluster, at once; the callback and the
    // flags belong to the real engine's server round trip.
    QMap<quint64, QString> clusterMemberNicknames(const ClusterID &id,
                                                  const std::vector<quint64> &uids,
                                                  const NicknamesCallback &callback, bool a, bool b,
                                                  bool c, bool d, bool e) const;
    bool isAccountCancelled(quint64 uid) const;
    // The class clusters of the user's courses, in store order.
    ClusterInfos allCourseClusters() const;
    // Whether the engine has finished synchronising a cluster (true unless
    // set otherwise).
    bool isClusterSyncComplete(const ClusterID &id) const { return !m_syncPending.contains(id); }
    void setClusterSyncComplete(const ClusterID &id, bool complete);
    // The class cluster of a classroom held for a course; an empty id when
    // none is known.
    ClusterID clusterIdOfClassroom(quint64 courseId, quint64 classroomId) const
    {
        return m_classroomClusters.value(qMakePair(courseId, classroomId));
    }
    void setClusterIdOfClassroom(quint64 courseId, quint64 classroomId, const ClusterID &id)
    {
        m_classroomClusters.insert(qMakePair(courseId, classroomId), id);
    }
    // The person hid their telephone from searches of this kind.
    bool telephoneSearchBlocked(quint64 uid, int kind = 1) const;
    bool isChineseLocale() const { return m_chineseLocale; }

    // The names the sharing code calls these lookups by.
    ClusterInfoPtr getClusterInfo(const ClusterID &id, bool requestIfMissing) const
    {
        return clusterInfoById(id, requestIfMissing);
    }
    ClusterInfoPtr getSingleClusterInfo(quint64 uid) const { return singleClusterByUid(uid); }
    UserInfoPtr getUserInfo(quint64 uid, bool requestIfMissing) const
    {
        return userInfoByUid(uid, requestIfMissing);
    }

    // Makes one-to-one chats with people of the school and organisation
    // charts (ClusterID of type 98 or 99, by user id) and later calls done
    // once with the chats' ids, in the order asked. A person who has a chat
    // already gets that one. A new chat takes the person's user id as its
    // id, so it is found by that id both as a cluster and by
    // getSingleClusterInfo.
    void createSingleClusters(const std::vector<ClusterID> &people,
                              const SingleClustersCallback &done);
    void setSingleClustersAnswer(SingleClustersAnswer answer) { m_singleClustersAnswer = answer; }
    // Every list createSingleClusters was called with, oldest first.
    const std::vector<std::vector<ClusterID>> &singleClustersRequests() const
    {
        return m_singleClustersRequests;
    }
    // Answers the calls held while the answer was Never, as Later would.
    void answerHeldSingleClusters();

    // Filling the store. Setting a cluster or user with a known id
    // replaces it in place (same position in allClusters).
    void setCluster(const ClusterInfoPtr &cluster);
    void removeCluster(const ClusterID &id);
    void setUser(const UserInfoPtr &user);
    void removeUser(quint64 uid);
    void setTelephoneSearchBlocked(quint64 uid, bool blocked);
    void setChineseLocale(bool chinese) { m_chineseLocale = chinese; }
    void clear();

Q_SIGNALS:
    void signalAddCluster(const std::vector<OrvEngine::ClusterID> &clusters);
    void signalDelCluster(const std::vector<OrvEngine::ClusterID> &clusters);
    void updateClusterInfo(const std::vector<OrvEngine::ClusterID> &clusters);
    void updateClusterSetting(const std::vector<OrvEngine::ClusterID> &clusters);
    void updateClusterInformation(const std::vector<OrvEngine::ClusterID> &clusters);
    void updateClusterMemberNicknames(const OrvEngine::ClusterID &id,
                                      const std::vector<quint64> &members);
    void addClusterMember(const OrvEngine::ClusterID &id, const std::vector<quint64> &members);
    void deleteClusterMember(const OrvEngine::ClusterID &id, const std::vector<quint64> &members);
    void updateClusterMemberInfo(const OrvEngine::ClusterID &id,
                                 const std::vector<quint64> &members);
    void updateUserInfo(const std::vector<quint64> &uids);
    // The first full sync with the server is done.
    void syncAllComplete();

private:
    ContactsEngine();
    ~ContactsEngine() override;
    void joinCallbackThreads();
    std::vector<ClusterID> makeSingleClusters(const std::vector<ClusterID> &people);
    void answerSingleClusters(const std::vector<ClusterID> &people,
                              const SingleClustersCallback &done, bool fromOtherThread);
    void indexSingleCluster(const ClusterInfoPtr &cluster);
    void unindexSingleCluster(const ClusterInfoPtr &cluster);
    QString personName(const UserInfoPtr &user) const;

    ClusterInfos m_order;
    QHash<ClusterID, ClusterInfoPtr> m_clusters;
    QHash<ClusterID, int> m_positions;
    QHash<quint64, ClusterInfoPtr> m_singleByUid;
    QHash<quint64, UserInfoPtr> m_users;
    QSet<quint64> m_telephoneBlocked;
    bool m_chineseLocale = false;
    QSet<ClusterID> m_syncPending;
    QHash<QPair<quint64, quint64>, ClusterID> m_classroomClusters;
    SingleClustersAnswer m_singleClustersAnswer = SingleClustersAnswer::Later;
    std::vector<std::vector<ClusterID>> m_singleClustersRequests;
    std::vector<std::pair<std::vector<ClusterID>, SingleClustersCallback>> m_heldSingleClusters;
    // Threads that called back from elsewhere; joined when the engine is
    // cleared or goes.
    std::vector<std::thread> m_callbackThreads;
};

} // namespace OrvEngine
