/*
 * Turns cloud files, homework and exam papers that have been shared into chat messages and sends
 * them to the chosen targets. A share result or reply is read into a JSON content text, an extra
 * text and a thumbnail, and its numbers are checked before anything is sent. Targets that already
 * have a chat are served at once; for persons without one, single chats are requested first and
 * the messages follow from the callback, through runLater. Images go out as one call for a list of
 * chats, other files as one call per chat.
 */
#include "share/sharetochattool.h"

#include "share/sharelogging_p.h"
#include "share/sharetochattool_p.h"

#include "hub/textbyid.h"
#include "jsonvalues/jsonnumbers_p.h"

#include "chatengine.h"
#include "chattextedit.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "filetransferstatus.h"
#include "orvhttpmanager.h"
#include "simplemessagepopup.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QWidget>

#include <limits>
#include <optional>

using OrvEngine::ChatEngine;
using OrvEngine::ChatMsgType;
using OrvEngine::ClusterID;
using OrvEngine::ContactsEngine;
using OrvEngine::CoreEngine;
using ShareDetail::isChartPerson;
using ShareDetail::SuccessToastMs;

namespace {

// toJson gives UTF-8 bytes, hence fromUtf8; the compact form leaves out line breaks and
// indentation.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

uint serverTime()
{
    return uint(CoreEngine::instance()->getServerTime());
}

// The extra of a file message that a finished share made; an image's also
// says where its thumbnail comes from.
QString shareExtra(bool image, const QJsonObject &result)
{
    // This message is not sent: it serves to build the extra text through encodeToExtra, and that
    // text is all that is returned.
    OrvEngine::ChatMsg message;
    message.encodeToExtra(
            QStringLiteral("transferState"),
            FileTransferStatusOp::mergeTransferStatus(0, FileTransferStatusShareSucceeded));
    message.encodeToExtra(QStringLiteral("localPath"), QString());
    if (image) {
        message.encodeToExtra(QStringLiteral("isCloudImage"), true);
        message.encodeToExtra(QStringLiteral("thumbnail"),
                              ChatEngine::instance()->getCloudImageThumbnail(result));
    }
    return message.extra;
}

// The video data a result may carry in its "file" text: the author, the
// stream's length and the thumbnail text of file messages.
struct VideoFields
{
    // These flags record that a key was present, apart from whether its value was usable:
    // hasAuthor with an empty author marks a bad id, which the callers treat as a bad reply.
    bool hasAuthor = false;
    // Nothing when the author's id is no id.
    std::optional<quint64> author;
    bool hasStream = false;
    bool hasDuration = false;
    QString duration;
    QString thumbnail;
};

// Reads the JSON document that is stored as a string inside the "file" field. A missing, empty or
// malformed text gives fields with every flag false, so a plain file without video data is no
// error.
VideoFields videoFields(const QJsonObject &result)
{
    VideoFields fields;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
            result.value(QLatin1String("file")).toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return fields;
    const QJsonObject file = document.object();
    if (file.contains(QLatin1String("authorUid"))) {
        fields.hasAuthor = true;
        fields.author = JsonNumbers::read<quint64>(file, QLatin1String("authorUid"));
    }
    const QJsonObject output = file.value(QLatin1String("output")).toObject();
    // Without this stream there is no length and no thumbnail either, even when the document has a
    // "preview"; an author found above is still returned.
    if (!output.contains(QLatin1String("V360P")))
        return fields;
    fields.hasStream = true;
    const QJsonObject stream = output.value(QLatin1String("V360P")).toObject();
    if (stream.contains(QLatin1String("duration"))) {
        fields.hasDuration = true;
        fields.duration = stream.value(QLatin1String("duration")).toString();
    }
    // With alias 1 the thumbnail is the document's own "preview". Otherwise it is joined from the
    // result's "path" and the stream's "thumbnail", with no separator added: "a/" and "b.jpg" give
    // "a/b.jpg".
    if (result.value(QLatin1String("alias")).toInt() == 1) {
        if (file.contains(QLatin1String("preview")))
            fields.thumbnail = file.value(QLatin1String("preview")).toString();
    } else if (stream.contains(QLatin1String("thumbnail"))) {
        fields.thumbnail = result.value(QLatin1String("path")).toString()
                + stream.value(QLatin1String("thumbnail")).toString();
    }
    return fields;
}

// Joins name and extension. With "report" and an empty extension, pointAlways gives "report." and
// its absence gives "report"; with "pdf" both give "report.pdf".
QString fileNameOf(const QJsonObject &result, bool pointAlways)
{
    QString name = result.value(QLatin1String("fileName")).toString();
    const QString extension = result.value(QLatin1String("fileExtension")).toString();
    if (pointAlways || !extension.isEmpty())
        name += QLatin1Char('.') + extension;
    return name;
}

} // namespace

// The context supplies the kind, the targets and the microlecture flag; the result supplies the
// rest. Returns true when at least one message was handed to the chat engine or a chat was
// requested for a target, and false for an unknown kind, a bad number or an empty target list.
bool ShareToChatTool::processCloudFileShare(ShareContext context, const QJsonObject &result)
{
    int kind = std::get<0>(context);
    // The result's own type, when present, replaces the kind from the context. A value that cannot
    // be read as an int becomes -1 and takes the default branch, like a number outside 0 to 3.
    if (result.contains(QLatin1String("resourceFileType"))) {
        switch (JsonNumbers::read<int>(result, QLatin1String("resourceFileType")).value_or(-1)) {
        case 0:
            kind = CloudRcFile;
            break;
        case 1:
            kind = CloudRcNewExam;
            break;
        case 2:
            kind = CloudRcHomework;
            break;
        case 3:
            kind = CloudRcExam;
            break;
        default:
            kind = -1;
            break;
        }
    }
    // The result is the server's: a number in it that is none, or out of
    // range, makes it a bad reply that sends nothing.
    JsonNumbers::ObjectReader numbers(result);
    int type = 0;
    QString fileName;
    quint64 time = 0;
    switch (kind) {
    case CloudRcFile:
        type = OrvEngine::ChatMsgTypeCloudFile;
        fileName = fileNameOf(result, false);
        time = numbers.number<quint64>("addtime");
        // Only this kind falls back to the local clock when the result's time is 0; the others
        // pass their time on as read.
        if (time == 0)
            time = quint64(QDateTime::currentSecsSinceEpoch());
        break;
    case CloudRcHomework:
        type = OrvEngine::ChatMsgTypeHomework;
        fileName = fileNameOf(result, false);
        time = numbers.number<quint64>("addtime");
        break;
    case CloudRcExam:
        type = OrvEngine::ChatMsgTypeExam;
        // An exam's name comes from one field with no extension added, so the image test below
        // sees that text as it stands.
        fileName = result.value(QLatin1String("resourceName")).toVariant().toString();
        time = numbers.number<quint64>("shareTime");
        break;
    case CloudRcNewExam:
        type = OrvEngine::ChatMsgTypeNewExamPaper;
        fileName = fileNameOf(result, false);
        time = numbers.number<quint64>("addtime");
        break;
    default:
        qCWarning(lcShare) << "ignore unknow type";
        return false;
    }
    const bool image = ChatTextEdit::filterImage(fileName);

    QJsonObject content;
    // The sharer named in the result wins; the current user's id stands in when the key is absent.
    // Going through toVariant accepts an id written as a number or as a string.
    content.insert(QStringLiteral("shareUid"),
                   result.contains(QLatin1String("shareUid"))
                           ? result.value(QLatin1String("shareUid")).toVariant().toString()
                           : QString::number(CoreEngine::instance()->getUid()));
    content.insert(QStringLiteral("shareId"),
                   result.value(QLatin1String("shareId")).toVariant().toString());
    if (!image) {
        content.insert(QStringLiteral("fileName"), fileName);
        // The size is read for CloudRcFile alone and multiplied by 1024, so 3 is sent as "3072";
        // the other kinds send "0". For an image the field is not read at all, so a bad size there
        // does not reject the share.
        const quint64 kilobytes = kind == CloudRcFile ? numbers.number<quint64>("fileSize") : 0;
        content.insert(QStringLiteral("fileSize"), QString::number(kilobytes * 1024));
        if (kind == CloudRcHomework || kind == CloudRcExam) {
            content.insert(QStringLiteral("resourceId"),
                           result.value(QLatin1String("resourceId")).toVariant().toString());
            // Both kinds write the same content key but take it from different result fields:
            // "resourceType" for homework, "shareType" for an exam.
            content.insert(
                    QStringLiteral("resourceType"),
                    numbers.number<int>(kind == CloudRcHomework ? "resourceType" : "shareType"));
        }
    }
    const VideoFields video = videoFields(result);
    // The reader is asked once, after the last number has been read and before the first message
    // is sent. A read added below this check would go unverified.
    if (!numbers.ok() || (video.hasAuthor && !video.author)) {
        qCWarning(lcShare) << "share result with a bad number: nothing sent";
        return false;
    }
    if (video.hasAuthor)
        content.insert(QStringLiteral("authorUid"), QString::number(*video.author));
    if (video.hasDuration)
        content.insert(QStringLiteral("videoLength"), QString::number(getDuration(video.duration)));
    if (video.hasStream)
        content.insert(QStringLiteral("sourceType"), QStringLiteral("1"));
    if (std::get<3>(context))
        content.insert(QStringLiteral("isMicrolecture"), true);

    const QString contentText = compact(content);
    const QString extra = shareExtra(image, result);
    const QString imageThumbnail
            = image ? ChatEngine::instance()->getCloudImageThumbnail(result) : QString();
    const uint msgTime = uint(time);

    ChatEngine *chat = ChatEngine::instance();
    ContactsEngine *contacts = ContactsEngine::instance();
    // Images are collected here and sent in one call after the loop, while other files are sent
    // inside it. Persons without a chat wait in pending.
    std::vector<ClusterID> imageTargets;
    std::vector<ClusterID> pending;
    bool sent = false;
    for (const ClusterID &target : std::get<1>(context)) {
        if (!isChartPerson(target)) {
            if (image) {
                imageTargets.push_back(target);
            } else {
                chat->sendCloudFileMsg(ChatMsgType(type), target, msgTime, contentText, extra,
                                       video.thumbnail);
                sent = true;
            }
            continue;
        }
        // A person is not a chat: the message has to go to the id of the single chat with that
        // person, which may not exist yet.
        const auto single = contacts->getSingleClusterInfo(target.id);
        if (!single) {
            pending.push_back(target);
        } else if (image) {
            imageTargets.push_back(single->id());
        } else {
            chat->sendTimedChatMsg(ChatMsgType(type), single->id(), msgTime, contentText, extra, 0,
                                   QString(), 0);
            sent = true;
        }
    }
    if (!imageTargets.empty()) {
        chat->sendCloudImageMsg(imageTargets, msgTime, contentText, extra, imageThumbnail);
        sent = true;
    }
    if (!pending.empty()) {
        qCInfo(lcShare) << "createSingleCluster";
        // The callback runs after this function may have returned, so texts, type and time are
        // captured by value. The later messages thus carry the same time as those sent at once.
        contacts->createSingleClusters(
                pending,
                [this, image, type, msgTime, contentText, extra,
                 imageThumbnail](const std::vector<ClusterID> &ids) {
                    ShareDetail::runLater(this, [=] {
                        ContactsEngine *contacts = ContactsEngine::instance();
                        ChatEngine *chat = ChatEngine::instance();
                        std::vector<ClusterID> chats;
                        for (const ClusterID &id : ids) {
                            // Each returned id is looked up again, and one whose chat is still not
                            // known is skipped without stopping the others.
                            const auto single = contacts->getSingleClusterInfo(id.id);
                            if (!single)
                                continue;
                            if (image)
                                chats.push_back(single->id());
                            else
                                chat->sendTimedChatMsg(ChatMsgType(type), single->id(), msgTime,
                                                       contentText, extra, 0, QString(), 0);
                        }
                        if (!chats.empty())
                            chat->sendCloudImageMsg(chats, msgTime, contentText, extra,
                                                    imageThumbnail);
                    });
                });
        // Handed over too: the messages follow once the chats are made.
        sent = true;
    }
    return sent;
}

void ShareToChatTool::sendChatCloudFile(ChatMsgType type, const QList<ClusterID> &targets,
                                        const QString &content, const QString &extra,
                                        const QString &thumbnail)
{
    deliver(
            targets,
            [type, content, extra, thumbnail](const ClusterID &target) {
                // The server time is read when a target's message is sent, not when this method is
                // called, so a delayed delivery gets its own time.
                ChatEngine::instance()->sendCloudFileMsg(type, target, serverTime(), content, extra,
                                                         thumbnail);
            },
            NoDeliveryOption, nullptr);
}

void ShareToChatTool::sendChatCloudImage(const QList<ClusterID> &targets, uint msgTime,
                                         const QString &content, const QString &extra,
                                         const QString &thumbnail)
{
    ContactsEngine *contacts = ContactsEngine::instance();
    std::vector<ClusterID> ready;
    std::vector<ClusterID> pending;
    // Sorts the targets into chats that can be written to now and persons who need a chat first. A
    // person with an existing chat is replaced by that chat's id.
    for (const ClusterID &target : targets) {
        if (!isChartPerson(target))
            ready.push_back(target);
        else if (const auto single = contacts->getSingleClusterInfo(target.id))
            ready.push_back(single->id());
        else
            pending.push_back(target);
    }
    if (!pending.empty()) {
        qCInfo(lcShare) << "createSingleCluster";
        contacts->createSingleClusters(
                pending,
                [this, msgTime, content, extra, thumbnail](const std::vector<ClusterID> &ids) {
                    ShareDetail::runLater(this, [=] {
                        ChatEngine::instance()->sendCloudImageMsg(ids, msgTime, content, extra,
                                                                  thumbnail);
                    });
                });
    }
    // Existing chats do not wait for the new ones: they are sent here, and the created chats get a
    // separate call from the callback above.
    if (!ready.empty())
        ChatEngine::instance()->sendCloudImageMsg(ready, msgTime, content, extra, thumbnail);
}

// Converts "hours:minutes:seconds" to whole seconds by position from the left: "01:02:03.7" gives
// 3600 + 120 + 3 = 3723. The first part counts as hours even when it stands alone, so "2" gives
// 7200. Text that is no number adds 0.
uint ShareToChatTool::getDuration(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    uint seconds = 0;
    for (int i = 0; i < parts.size(); ++i) {
        if (i == 0) {
            seconds += parts.at(i).toUInt() * 3600u;
        } else if (i == 1) {
            seconds += parts.at(i).toUInt() * 60u;
        } else {
            // Cut toward zero; what no 32-bit count holds counts as 0.
            const double value = parts.at(i).toDouble();
            // The range test comes first because converting a double that does not fit in uint is
            // undefined behaviour in C++. It also drops negative values and NaN, for which both
            // comparisons cannot hold.
            if (value >= 0 && value < double(std::numeric_limits<uint>::max()))
                seconds += uint(value);
        }
    }
    return seconds;
}

// Returns false when no target was chosen. True means that the messages were handed over or that
// chats were requested for them, so some may still be on their way.
bool ShareToChatTool::shareQuestionsExamPaper(quint64 shareId, int examKind,
                                              const QString &fileName, QWidget *parent)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> targets = getSelectContacts({}, {}, window, false, false, false);
    if (targets.isEmpty())
        return false;
    // This numbering differs from the "resourceFileType" in processCloudFileShare: here 1 means an
    // exam, there 1 means a new exam and 3 an exam.
    const ChatMsgType type
            = examKind == 1 ? OrvEngine::ChatMsgTypeExam : OrvEngine::ChatMsgTypeNewExamPaper;
    const QString content = compact(
            { { QStringLiteral("fileName"), fileName },
              { QStringLiteral("shareId"), QString::number(shareId) },
              { QStringLiteral("shareUid"), QString::number(CoreEngine::instance()->getUid()) } });
    const QString extra = shareExtra(false, {});
    // Captured by value because the callback for new chats uses a copy after this function has
    // returned. The time is taken at each call.
    const auto send = [type, content, extra](const ClusterID &target) {
        ChatEngine::instance()->sendCloudFileMsg(type, target, serverTime(), content, extra,
                                                 QString());
    };
    ContactsEngine *contacts = ContactsEngine::instance();
    std::vector<ClusterID> served;
    std::vector<ClusterID> pending;
    for (const ClusterID &target : targets) {
        if (!isChartPerson(target))
            served.push_back(target);
        else if (const auto single = contacts->getSingleClusterInfo(target.id))
            served.push_back(single->id());
        else
            pending.push_back(target);
    }
    if (!pending.empty()) {
        qCInfo(lcShare) << "createSingleCluster";
        // The engine may answer on a thread of its own: the chat engine is
        // called on the GUI thread only.
        contacts->createSingleClusters(pending, [this, send](const std::vector<ClusterID> &ids) {
            ShareDetail::runLater(this, [send, ids] {
                for (const ClusterID &id : ids)
                    send(id);
            });
        });
    }
    // Chats that exist already are served here, in the order chosen, without waiting for the
    // requested ones.
    for (const ClusterID &target : served)
        send(target);
    SimpleMessagePopup::popupSimpleMessage(textById("ID_CloudSpace_TransmitSuccessTip"),
                                           SuccessToastMs, window, 0);
    return true;
}

void ShareToChatTool::shareHomeworkCloudFile(quint64 fileId, const QString &thumbnail,
                                             QWidget *parent, bool isCDocument)
{
    // The reply arrives after this method has returned, when the window may be gone; the popup
    // then gets a null parent instead of a dangling one.
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> targets = getSelectContacts({}, {}, window, isCDocument, false, false);
    if (targets.isEmpty())
        return;
    // The targets are chosen before the request, so a cancelled choice makes no share on the
    // server. The content is built from the reply, since the share id is known only then.
    OrvHttpManager::requestShareCloudFileInIM(
            QString::number(fileId),
            [this, targets, thumbnail, window](QSharedPointer<ResponsePod> reply) {
                QString errorString;
                const int errorNo = ShareDetail::replyErrorNo(reply, &errorString);
                const QJsonObject data = reply->json.value(QLatin1String("data")).toObject();
                JsonNumbers::ObjectReader numbers(data);
                const quint64 kilobytes = numbers.number<quint64>("fileSize");
                const quint64 addTime = numbers.number<quint64>("addtime");
                const VideoFields video = videoFields(data);
                // An errorNo of 1 marks success here. A failed reply may lack these numbers, so
                // they count as bad only on success; other replies go on to the log below.
                if (errorNo == 1 && (!numbers.ok() || (video.hasAuthor && !video.author))) {
                    qCWarning(lcShare) << "homework share reply with a bad number: nothing sent";
                    return;
                }
                if (errorNo == 1) {
                    // The dot is added even without an extension, unlike in processCloudFileShare,
                    // and the image test sees the name in that form.
                    const QString fileName = fileNameOf(data, true);
                    const bool image = ChatTextEdit::filterImage(fileName);
                    QJsonObject content;
                    content.insert(
                            QStringLiteral("shareUid"),
                            data.contains(QLatin1String("shareUid"))
                                    ? data.value(QLatin1String("shareUid")).toVariant().toString()
                                    : QString::number(CoreEngine::instance()->getUid()));
                    content.insert(QStringLiteral("shareId"),
                                   data.value(QLatin1String("shareId")).toVariant().toString());
                    if (!image) {
                        content.insert(QStringLiteral("fileName"), fileName);
                        content.insert(QStringLiteral("fileSize"),
                                       QString::number(kilobytes * 1024));
                    }
                    if (video.hasAuthor)
                        content.insert(QStringLiteral("authorUid"), QString::number(*video.author));
                    if (video.hasDuration)
                        content.insert(QStringLiteral("videoLength"),
                                       QString::number(getDuration(video.duration)));
                    if (video.hasStream)
                        content.insert(QStringLiteral("sourceType"), QStringLiteral("1"));
                    const QString extra = shareExtra(image, data);
                    // An image takes the caller's thumbnail and the reply's "addtime"; another
                    // file takes the thumbnail found in the video data and the server time at
                    // sending.
                    if (image) {
                        sendChatCloudImage(targets, uint(addTime), compact(content), extra,
                                           thumbnail);
                    } else {
                        sendChatCloudFile(OrvEngine::ChatMsgTypeCloudFile, targets,
                                          compact(content), extra, video.thumbnail);
                    }
                    SimpleMessagePopup::popupSimpleMessage(
                            textById("ID_CloudSpace_TransmitSuccessTip"), SuccessToastMs, window,
                            0);
                }
                // A reply with an errorNo other than 1 sends nothing and shows no popup; its
                // failure goes to the log alone.
                if (reply->networkError != 0 || errorNo != 1) {
                    qCInfo(lcShare).noquote()
                            << ShareDetail::replyFailure(reply->networkError, errorNo, errorString);
                }
            },
            QSharedPointer<CommonPostParamPod>::create(0, this, false, false));
}
