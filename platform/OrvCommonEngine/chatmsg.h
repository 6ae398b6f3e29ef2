#pragma once

#include "clusterid.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

namespace OrvEngine {

// Kinds of chat message. Plain numbers travel between the engines, the
// server and the peers, so values never change meaning once shipped.
enum ChatMsgType : qint32 {
    ChatMsgTypeText = 0,
    ChatMsgTypeImage = 1,
    ChatMsgTypeFile = 2,
    ChatMsgTypeCard = 3,
    ChatMsgTypeCloudFile = 6,
    ChatMsgTypeHomework = 9,
    ChatMsgTypeInvitation = 12,
    ChatMsgTypeExam = 14,
    ChatMsgTypeNewExamPaper = 16,
    ChatMsgTypeMicrolecture = 19,
    ChatMsgTypeMicrolectureInvitation = 20,
    ChatMsgTypeAssistant = 22,
    ChatMsgTypeLearningActivity = 23,
};

// One message of a chat as the chat engine keeps it. content and extra are
// compact JSON objects: content travels to the peers, extra is the local
// engine's bookkeeping (transfer state, local path ...).
struct ChatMsg
{
    // The engine's own number for the message on this machine.
    quint64 localID = 0;
    // The server's id, empty until the message was sent.
    QString msgId;
    ClusterID clusterID;
    qint32 type = ChatMsgTypeText;
    qint32 sentStatus = 0;
    quint64 senderUid = 0;
    // Seconds since the epoch.
    quint32 msgTime = 0;
    QString content;
    QString extra;

    bool isValid() const { return localID != 0 && clusterID.isValid(); }

    // A member of content or extra; defaultValue when the text is no JSON
    // object or has no such member.
    QVariant decodeFromContent(const QString &key, const QVariant &defaultValue = QVariant()) const;
    QVariant decodeFromExtra(const QString &key, const QVariant &defaultValue = QVariant()) const;
    // Sets one member, keeping the others.
    void encodeToContent(const QString &key, const QVariant &value);
    void encodeToExtra(const QString &key, const QVariant &value);
};

using ChatMsgPtr = std::shared_ptr<ChatMsg>;

// The JSON helpers of the message records.
QVariant decodeJsonMember(const QString &json, const QString &key, const QVariant &defaultValue);
QString encodeJsonMember(const QString &json, const QString &key, const QVariant &value);

} // namespace OrvEngine

Q_DECLARE_METATYPE(OrvEngine::ChatMsgPtr)
