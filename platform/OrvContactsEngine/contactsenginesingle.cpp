/*
 * Finds or makes one-to-one chats and reports their ids through a callback. createSingleClusters
 * records the request and picks the way to answer; answerSingleClusters waits for a later turn of
 * the event loop, has makeSingleClusters store the chats, then calls back there or on a new
 * thread. A caller on the engine's thread thus gets its answer after the call has returned.
 */
#include "contactsengine.h"

#include "coreengine.h"

#include <QTimer>

namespace OrvEngine {

void ContactsEngine::createSingleClusters(const std::vector<ClusterID> &people,
                                          const SingleClustersCallback &done)
{
    m_singleClustersRequests.push_back(people);
    switch (m_singleClustersAnswer) {
    case SingleClustersAnswer::Never:
        m_heldSingleClusters.emplace_back(people, done);
        return;
    case SingleClustersAnswer::NoChats:
        QTimer::singleShot(0, this, [done] {
            if (done)
                done({});
        });
        return;
    case SingleClustersAnswer::Later:
    case SingleClustersAnswer::FromOtherThread:
        answerSingleClusters(people, done,
                             m_singleClustersAnswer == SingleClustersAnswer::FromOtherThread);
        return;
    }
}

void ContactsEngine::joinCallbackThreads()
{
    // Destroying a std::thread that is still joinable ends the program, so they are joined before
    // the vector is emptied. This waits for running callbacks and must not be reached from one of
    // them, as a thread cannot join itself.
    for (std::thread &thread : m_callbackThreads)
        thread.join();
    m_callbackThreads.clear();
}

void ContactsEngine::answerHeldSingleClusters()
{
    // Moved out so that a second call finds nothing to answer again.
    auto held = std::move(m_heldSingleClusters);
    m_heldSingleClusters.clear();
    for (const auto &request : held)
        answerSingleClusters(request.first, request.second, false);
}

void ContactsEngine::answerSingleClusters(const std::vector<ClusterID> &people,
                                          const SingleClustersCallback &done, bool fromOtherThread)
{
    // The chats are made on the engine's own thread, as a server round trip
    // would end; only the callback may run elsewhere.
    QTimer::singleShot(0, this, [this, people, done, fromOtherThread] {
        const std::vector<ClusterID> ids = makeSingleClusters(people);
        // The chats are made and announced even when there is no callback.
        if (!done)
            return;
        if (!fromOtherThread) {
            done(ids);
            return;
        }
        m_callbackThreads.emplace_back([done, ids] { done(ids); });
    });
}

std::vector<ClusterID> ContactsEngine::makeSingleClusters(const std::vector<ClusterID> &people)
{
    const quint64 me = CoreEngine::instance()->currentUid();
    std::vector<ClusterID> ids;
    std::vector<ClusterID> added;
    for (const ClusterID &person : people) {
        // Also catches a person listed twice: for people 5 and 5 without a chat, the second finds
        // the one just stored, so ids holds 5 twice and added holds it once.
        if (const ClusterInfoPtr known = singleClusterByUid(person.id)) {
            ids.push_back(known->id());
            continue;
        }
        auto chat = std::make_shared<ClusterInfo>(ClusterID(person.id, ClusterTypeUser));
        // Members go in before setCluster, which indexes the chat by them; stored empty, it could
        // not be found by person.
        chat->addMember(std::make_shared<ClusterMemberInfo>(me));
        chat->addMember(std::make_shared<ClusterMemberInfo>(person.id));
        setCluster(chat);
        ids.push_back(chat->id());
        added.push_back(chat->id());
    }
    // Sent once all chats are stored, so a slot can look up the announced ids. Chats that existed
    // before are not announced.
    if (!added.empty())
        Q_EMIT signalAddCluster(added);
    return ids;
}

} // namespace OrvEngine
