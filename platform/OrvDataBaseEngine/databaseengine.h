#pragma once

#include "chatmsg.h"
#include "clusterid.h"

#include <QHash>
#include <QObject>

#include <vector>

namespace OrvEngine {

// The local message database of the client: every stored message of each
// chat in the order of its time. An in-memory store here; the host and
// the tests fill it with addMsg.
class DataBaseEngine : public QObject
{
    Q_OBJECT
public:
    static DataBaseEngine *instance();

    // The stored message of this type just before (or after) msg in the
    // chat clusterId, found by msg's localID; result stays empty when
    // there is none. True when one was found.
    bool getPreviousMsg(const ClusterID &clusterId, const ChatMsgPtr &msg, int type,
                        ChatMsgPtr &result) const;
    bool getNextMsg(const ClusterID &clusterId, const ChatMsgPtr &msg, int type,
                    ChatMsgPtr &result) const;

    // Stores msg in its chat, after the messages of the same time.
    void addMsg(const ChatMsgPtr &msg);
    void removeMsg(const ChatMsgPtr &msg);
    void clear() { m_chats.clear(); }
    // How many look-ups were made, so that a caller can tell it asked.
    int lookups() const { return m_lookups; }

private:
    DataBaseEngine() = default;
    bool neighbour(const ClusterID &clusterId, const ChatMsgPtr &msg, int type, int step,
                   ChatMsgPtr &result) const;

    QHash<ClusterID, std::vector<ChatMsgPtr>> m_chats;
    mutable int m_lookups = 0;
};

} // namespace OrvEngine
