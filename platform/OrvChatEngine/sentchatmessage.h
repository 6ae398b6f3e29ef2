#pragma once

#include "chatmsg.h"
#include "clusterid.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace OrvEngine {

// One message the chat engine was handed for sending: the operation that
// took it and what passed. The stand-in engine keeps these in order so a
// test or the sample host can read what went out.
struct SentChatMessage
{
    // The send operation's name, "sendTextMsg", "forwardChatMsgs" ...
    QString operation;
    std::vector<ClusterID> targets;
    qint32 type = 0;
    // The text of a text message, else the message's content.
    QString content;
    QString extra;
    QByteArray attachment;
    // The local file of a file or image message.
    QString path;
    std::vector<quint64> userIds;
    quint32 msgTime = 0;
    QString thumbnail;
    std::vector<ChatMsgPtr> messages;
    // False when the operation was called from a thread other than the
    // engine's own; the real engine is not safe for that.
    bool onEngineThread = true;

    // One line: the operation, the targets, then each field that is set,
    // e.g. sendTextMsg [301_1] text="hi".
    QString describe() const;
};

} // namespace OrvEngine
