#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

namespace OrvEngine {

// Who an in-class message went to: a classroom, a group of it or one person.
struct ChatInClassTarget
{
    quint64 id = 0;
};

// One message of the chat inside a classroom. The in-class engine knows a
// message by its main and sub ids, given by the classroom's server, and
// by its sender; msgId comes later, once the server stored it.
struct ChatInClassMessage
{
    ChatInClassTarget receiver;
    quint32 mainId = 0;
    quint32 subId = 0;
    quint64 senderUid = 0;
    QString msgId;
    // Seconds since the epoch.
    quint32 time = 0;
    // What the sender typed or the file's name, as sent.
    QString originalMsg;
    // A JSON object for files and images; the bare file id in old messages.
    QString content;
    QString extra;

    QVariant decodeFromContent(const QString &key, const QVariant &defaultValue = QVariant()) const;
    QVariant decodeFromExtra(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void encodeToExtra(const QString &key, const QVariant &value);
};

using ChatInClassMessagePtr = std::shared_ptr<ChatInClassMessage>;

} // namespace OrvEngine

Q_DECLARE_METATYPE(OrvEngine::ChatInClassMessagePtr)
