/*
 * Turns cloud sends into SentChatMessage records and builds the addresses and queries for sharing
 * cloud files and exams. The send methods fill a record and pass it to record(), which stores it
 * and emits chatMsgSent. The share helpers come in pairs, one for the address and one for the
 * query, and leave joining the two to the caller.
 */
#include "chatengine.h"

#include "orvhttpmanager.h"

namespace OrvEngine {

void ChatEngine::sendCloudFileMsg(ChatMsgType type, const ClusterID &target, uint msgTime,
                                  const QString &content, const QString &extra,
                                  const QString &thumbnail)
{
    SentChatMessage message;
    message.operation = QStringLiteral("sendCloudFileMsg");
    message.targets = { target };
    message.type = type;
    message.msgTime = msgTime;
    message.content = content;
    message.extra = extra;
    message.thumbnail = thumbnail;
    record(std::move(message));
}

void ChatEngine::sendTimedChatMsg(ChatMsgType type, const ClusterID &target, uint msgTime,
                                  const QString &content, const QString &extra, int option,
                                  const QString &quoteText, int quoteType)
{
    // These three arguments never reach the record, so describe() shows nothing of them.
    Q_UNUSED(option)
    Q_UNUSED(quoteText)
    Q_UNUSED(quoteType)
    SentChatMessage message;
    message.operation = QStringLiteral("sendTimedChatMsg");
    message.targets = { target };
    message.type = type;
    message.msgTime = msgTime;
    message.content = content;
    message.extra = extra;
    record(std::move(message));
}

// Makes one record for the whole list of targets, so chatMsgSent is emitted once however many
// there are. The type keeps its default 0, and the operation name is what marks the record as an
// image.
void ChatEngine::sendCloudImageMsg(std::vector<ClusterID> targets, uint msgTime,
                                   const QString &content, const QString &extra,
                                   const QString &thumbnail)
{
    SentChatMessage message;
    message.operation = QStringLiteral("sendCloudImageMsg");
    message.targets = std::move(targets);
    message.msgTime = msgTime;
    message.content = content;
    message.extra = extra;
    message.thumbnail = thumbnail;
    record(std::move(message));
}

QString ChatEngine::getCloudImageThumbnail(const QJsonObject &shareResult) const
{
    // Goes through QVariant because QJsonValue::toString() gives an empty string for a number.
    // This way 42 and "42" both end as shareId=42, while a missing member leaves the value empty.
    const QString shareId = shareResult.value(QLatin1String("shareId")).toVariant().toString();
    QUrl url = OrvHttpManager::urlForPath(QStringLiteral("/cloudspace/api/share/thumbnail"));
    url.setQuery(QStringLiteral("shareId=%1").arg(shareId));
    return url.toString();
}

// Pass the same engineFlag here and to getCloudFileShareUrl, since the course address goes with
// the courseId item. File 7 in course 5 gives userFileId=7&courseId=5 with the flag and
// userFileId=7 without it, where courseId is ignored.
QUrlQuery ChatEngine::makeCloudFileShareQuery(quint64 fileId, bool engineFlag,
                                              quint64 courseId) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("userFileId"), QString::number(fileId));
    if (engineFlag)
        query.addQueryItem(QStringLiteral("courseId"), QString::number(courseId));
    return query;
}

QString ChatEngine::getCloudFileShareUrl(bool engineFlag) const
{
    return OrvHttpManager::urlForPath(engineFlag
                                              ? QStringLiteral("/cloudspace/api/course/shareFile")
                                              : QStringLiteral("/cloudspace/api/user/shareFile"))
            .toString();
}

QUrlQuery ChatEngine::makeCloudExamShareQuery(quint64 examId, int examKind) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("examId"), QString::number(examId));
    query.addQueryItem(QStringLiteral("examKind"), QString::number(examKind));
    return query;
}

QString ChatEngine::getCloudExamShareUrl() const
{
    return OrvHttpManager::urlForPath(QStringLiteral("/cloudspace/api/exam/shareExam")).toString();
}

// The key is fileId here, not the userFileId of makeCloudFileShareQuery, so the two queries can't
// be swapped.
QUrlQuery ChatEngine::makeImCloudFileShareQuery(quint64 fileId) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("fileId"), QString::number(fileId));
    return query;
}

QString ChatEngine::getImCloudFileShareUrl() const
{
    return OrvHttpManager::urlForPath(QStringLiteral("/cloudspace/api/im/shareFile")).toString();
}

} // namespace OrvEngine
