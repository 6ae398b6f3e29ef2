/*
 * Keeps each chat's messages in a vector sorted by msgTime and walks it to find neighbours. addMsg
 * maintains the order that neighbour relies on, and messages are matched by localID, not by
 * pointer.
 */
#include "databaseengine.h"

#include "enginemetatypes.h"

#include <algorithm>

namespace OrvEngine {

DataBaseEngine *DataBaseEngine::instance()
{
    static DataBaseEngine engine;
    // Runs on every call, not just the first, so the registration has to bear repetition.
    registerEngineMetaTypes();
    return &engine;
}

void DataBaseEngine::addMsg(const ChatMsgPtr &msg)
{
    if (!msg)
        return;
    std::vector<ChatMsgPtr> &chat = m_chats[msg->clusterID];
    // With times 10, 20, 20, 30, a new 20 goes in at index 3. The search needs a sorted vector, so
    // a stored message's msgTime must not change.
    const auto at = std::upper_bound(
            chat.begin(), chat.end(), msg,
            [](const ChatMsgPtr &a, const ChatMsgPtr &b) { return a->msgTime < b->msgTime; });
    chat.insert(at, msg);
}

void DataBaseEngine::removeMsg(const ChatMsgPtr &msg)
{
    if (!msg)
        return;
    std::vector<ChatMsgPtr> &chat = m_chats[msg->clusterID];
    chat.erase(std::remove_if(chat.begin(), chat.end(),
                              [&msg](const ChatMsgPtr &m) { return m->localID == msg->localID; }),
               chat.end());
}

bool DataBaseEngine::neighbour(const ClusterID &clusterId, const ChatMsgPtr &msg, int type,
                               int step, ChatMsgPtr &result) const
{
    ++m_lookups;
    // msg and result must be different variables, or this reset would empty msg too.
    result.reset();
    if (!msg)
        return false;
    const auto chat = m_chats.constFind(clusterId);
    if (chat == m_chats.constEnd())
        return false;
    const std::vector<ChatMsgPtr> &list = *chat;
    const auto self = std::find_if(list.begin(), list.end(), [&msg](const ChatMsgPtr &m) {
        return m->localID == msg->localID;
    });
    if (self == list.end())
        return false;
    // The index is signed so that stepping back from 0 gives -1 and ends the loop.
    for (auto i = (self - list.begin()) + step; i >= 0 && i < qsizetype(list.size()); i += step) {
        if (list[i]->type == type) {
            result = list[i];
            return true;
        }
    }
    return false;
}

bool DataBaseEngine::getPreviousMsg(const ClusterID &clusterId, const ChatMsgPtr &msg, int type,
                                    ChatMsgPtr &result) const
{
    return neighbour(clusterId, msg, type, -1, result);
}

bool DataBaseEngine::getNextMsg(const ClusterID &clusterId, const ChatMsgPtr &msg, int type,
                                ChatMsgPtr &result) const
{
    return neighbour(clusterId, msg, type, +1, result);
}

} // namespace OrvEngine
