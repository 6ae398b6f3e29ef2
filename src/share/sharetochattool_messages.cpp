/*
 * Sends texts, cards, files and forwarded messages to chats. A typical share method opens a
 * picker, stops when the pick is empty, and otherwise hands deliver the targets, a lambda that
 * sends to one target through ChatEngine, and flags that differ by kind of content. shareMyCard
 * gets its targets from the caller instead, and shareMultiMessages sorts its targets itself and
 * forwards to them in batches. Card shares also work with a page name held in OrvTrack, which
 * outlives a single call. Two helpers send nothing: makeShareExtra rewrites a message's transfer
 * state, and sendShareCDocuments reports usage events.
 */
#include "share/sharetochattool.h"

#include "share/sharelogging_p.h"
#include "share/sharetochattool_p.h"

#include "classjoin/clusterjoinwidget.h"
#include "hub/textbyid.h"

#include "chatengine.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "filetransferstatus.h"
#include "orvcustomnormaldialog.h"
#include "orvtrack.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

using OrvEngine::ChatEngine;
using OrvEngine::ChatMsgPtr;
using OrvEngine::ChatMsgType;
using OrvEngine::ClusterID;
using OrvEngine::ContactsEngine;
using ShareDetail::isChartPerson;

namespace {

// The members of a learning-activity card, all texts.
const char *const ActivityCardKeys[]
        = { "title", "linkDes", "linkName", "imgUrl", "linkUrl", "from" };

// The class-join panel in the share dialog.
constexpr QSize ClusterJoinPanelSize(688, 568);

} // namespace

void ShareToChatTool::shareText(const QString &text, QWidget *parent)
{
    // A QPointer turns null if the window is deleted while the picker is up, so deliver then gets
    // null instead of a dangling pointer. The other methods here that pick first and deliver
    // afterwards rely on the same guard.
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> targets = getSelectContacts({}, {}, window, false, false, false);
    if (targets.isEmpty())
        return;
    // The lambda holds its own copy of the text, so it does not depend on the caller's string
    // staying alive.
    deliver(
            targets,
            [text](const ClusterID &target) {
                ChatEngine::instance()->sendTextMsg(target, text, {}, 0, QString(), 0);
            },
            UsageCounts | SuccessToast, window);
}

// Returns false both for an empty pick and for json that does not parse. Parsing comes after the
// pick, so malformed json ends the share with a log line and no message. True means the card was
// handed to deliver, not that it arrived.
bool ShareToChatTool::shareLMSActivity(const QString &json, QWidget *parent,
                                       const QList<ClusterID> &checked)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> targets = getSelectContacts({}, checked, window, false, false, true);
    if (targets.isEmpty())
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcShare) << "learning activity card is no JSON:" << error.errorString();
        return false;
    }
    // The card is rebuilt from the known keys alone, so other members do not reach the chat. A
    // missing or non-text member becomes an empty text: {"title":"A","from":5,"x":1} gives title
    // "A", an empty from, the other four keys empty, and no x. A top-level array parses without
    // error but yields an empty object, and so six empty texts.
    const QJsonObject given = document.object();
    QJsonObject card;
    for (const char *key : ActivityCardKeys)
        card.insert(QLatin1String(key), given.value(QLatin1String(key)).toString());
    const QString content = QString::fromUtf8(QJsonDocument(card).toJson(QJsonDocument::Compact));
    deliver(
            targets,
            [content](const ClusterID &target) {
                // The card has no attachment, so the size is 0. constData of an empty QByteArray
                // still points at a zero byte, which spares the engine a null pointer.
                const QByteArray none;
                ChatEngine::instance()->sendAttachChatMsg(OrvEngine::ChatMsgTypeLearningActivity,
                                                          target, 0, none.constData(), content,
                                                          QString(), 0);
            },
            UsageCounts, window);
    return true;
}

void ShareToChatTool::shareAssistantMsg(const QString &content, const QString &extra,
                                        QWidget *parent)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> targets = getSelectContacts({}, {}, window, false, false, false);
    if (targets.isEmpty())
        return;
    deliver(
            targets,
            [content, extra](const ClusterID &target) {
                ChatEngine::instance()->sendCustomMsg(target, OrvEngine::ChatMsgTypeAssistant,
                                                      content, extra, 0);
            },
            UsageCounts | SuccessToast, window);
}

// No picker runs here, so parent is passed on directly without a QPointer. An empty list counts as
// a cancelled share.
void ShareToChatTool::shareMyCard(const QString &content, const QList<ClusterID> &targets,
                                  QWidget *parent)
{
    if (targets.isEmpty()) {
        // Dropped here so that a later card share does not report the page this one started from.
        OrvTrack::instance()->clearShareCardForwardPage();
        return;
    }
    deliver(
            targets,
            [content](const ClusterID &target) {
                ChatEngine::instance()->sendNoAttachChatMsg(OrvEngine::ChatMsgTypeCard, target,
                                                            content, QString(), {}, 0);
            },
            SuccessToast, parent);
}

void ShareToChatTool::shareNoAttachChatMsg(ChatMsgType type, const QString &content,
                                           const QString &extra, const std::vector<quint64> &ids,
                                           const std::vector<quint64> &disableUsers,
                                           QWidget *parent)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> targets
            = getSelectContacts(disableUsers, {}, window, false, false, false);
    OrvTrack *track = OrvTrack::instance();
    if (targets.isEmpty()) {
        // A cancelled card share discards the stored page without an event; other message types
        // leave it alone.
        if (type == OrvEngine::ChatMsgTypeCard)
            track->clearShareCardForwardPage();
        return;
    }
    // The page is read before it is cleared, and cleared even when no event goes out, so one
    // stored page gives at most one FriendDetails event. An empty page sends none, as tab_name
    // would say nothing.
    if (type == OrvEngine::ChatMsgTypeCard) {
        const QString page = track->shareCardForwardPage();
        if (!page.isEmpty())
            track->track(QStringLiteral("FriendDetails"), { { QStringLiteral("tab_name"), page } });
        track->clearShareCardForwardPage();
    }
    // ids is captured by value as well: the vector is a reference to the caller's.
    deliver(
            targets,
            [type, content, extra, ids](const ClusterID &target) {
                ChatEngine::instance()->sendNoAttachChatMsg(type, target, content, extra, ids, 0);
            },
            SuccessToast, window);
}

// Runs the class-join panel in a modal dialog and returns its selection after removeMutedTargets.
// The result is empty when the dialog is rejected or the panel is gone, so a caller needs one
// check for both.
QList<ClusterID> ShareToChatTool::getQrCodeSelectContacts(const std::vector<quint64> &disableUsers,
                                                          quint64 schoolId, quint64 clusterId,
                                                          int tabIndex, bool isAccess,
                                                          int notOpenMode, QWidget *parent)
{
    auto *panel = new ClusterJoinWidget(schoolId, clusterId, false, isAccess, notOpenMode, nullptr,
                                        false, false);
    panel->setFixedSize(ClusterJoinPanelSize);
    panel->setTabWidgetIndex(tabIndex);
    if (!disableUsers.empty())
        panel->setDisableUsers(disableUsers);

    // On the heap: a parent closed while the dialog runs deletes it, and
    // a dialog on the stack would then be deleted twice.
    const QPointer<OrvCustomNormalDialog> dialog
            = new OrvCustomNormalDialog(true, 5, parent, Qt::WindowFlags(), nullptr);
    dialog->setCenterWidget(panel, true);
    dialog->setTitleVisible(false);
    dialog->setTitleText(textById("ID_SelectContacts"));
    connect(panel, &ClusterJoinWidget::signalAccept, dialog, &QDialog::accept);
    connect(panel, &ClusterJoinWidget::signalReject, dialog, &QDialog::reject);
    // Queued, so the tool's slot runs on a later turn of the event loop, after the connection
    // below has already rejected the dialog. The share thus ends with an empty selection.
    connect(panel, &ClusterJoinWidget::onGoToOpenBtnChicked, this,
            &ShareToChatTool::onGoToOpenBtnChicked, Qt::QueuedConnection);
    connect(panel, &ClusterJoinWidget::onGoToOpenBtnChicked, dialog, &QDialog::reject);

    // exec runs an event loop in which the window, the dialog or the panel can be deleted. The
    // panel is checked again after exec, even on Accepted, before its selection is read.
    const QPointer<ClusterJoinWidget> guard(panel);
    const QPointer<QWidget> window(parent);
    QList<ClusterID> targets;
    if (dialog->exec() == QDialog::Accepted && guard)
        targets = removeMutedTargets(guard->getSelectedContacts(), window);
    // Must come after the selection is read from the panel. If the parent has already deleted the
    // dialog, data() is null and the delete does nothing.
    delete dialog.data();
    return targets;
}

// Sends the same way as shareNoAttachChatMsg, but takes its targets from the class-join panel,
// does no card tracking, and passes SingleChatLookup instead of SuccessToast.
void ShareToChatTool::shareNoAttachQrCode(ChatMsgType type, const QString &content,
                                          const QString &extra, const std::vector<quint64> &ids,
                                          const std::vector<quint64> &disableUsers,
                                          quint64 schoolId, quint64 clusterId, int tabIndex,
                                          bool isAccess, int notOpenMode, QWidget *parent)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> targets = getQrCodeSelectContacts(
            disableUsers, schoolId, clusterId, tabIndex, isAccess, notOpenMode, window);
    if (targets.isEmpty())
        return;
    deliver(
            targets,
            [type, content, extra, ids](const ClusterID &target) {
                ChatEngine::instance()->sendNoAttachChatMsg(type, target, content, extra, ids, 0);
            },
            SingleChatLookup, window);
}

void ShareToChatTool::shareAttachChatMsg(ChatMsgType type, quint64 size, const char *data,
                                         const QString &content, const QString &extra,
                                         QWidget *parent)
{
    // Copied before the picker runs: the caller's buffer is only promised
    // for the length of this call.
    const QByteArray attachment = data ? QByteArray(data, int(size)) : QByteArray();
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> targets = getSelectContacts({}, {}, window, false, false, false);
    if (targets.isEmpty())
        return;
    deliver(
            targets,
            [type, attachment, content, extra](const ClusterID &target) {
                // The length comes from the copy, not from the size argument, so pointer and
                // length agree: null data with a size of 10 goes out as 0 bytes.
                ChatEngine::instance()->sendAttachChatMsg(type, target, quint64(attachment.size()),
                                                          attachment.constData(), content, extra,
                                                          0);
            },
            SuccessToast, window);
}

// True means that targets were picked and the file was handed to deliver; it says nothing about
// the transfer. False means an empty pick.
bool ShareToChatTool::shareLocalFile(const QString &path, QWidget *parent)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> targets = getSelectContacts({}, {}, window, false, false, false);
    if (targets.isEmpty())
        return false;
    deliver(
            targets,
            [path](const ClusterID &target) {
                ChatEngine::instance()->sendFileMsg(target, -1, path, 0, 0);
            },
            SingleChatLookup | SuccessToast, window);
    return true;
}

bool ShareToChatTool::shareLocalImageFile(const QString &path, QWidget *parent)
{
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> targets = getSelectContacts({}, {}, window, false, false, false);
    if (targets.isEmpty())
        return false;
    // Built with fromLocalFile because the engine takes a URL: a name such as a#1.png keeps its #
    // as part of the path, where plain URL parsing would cut it off as a fragment.
    const QUrl image = QUrl::fromLocalFile(path);
    deliver(
            targets,
            [image](const ClusterID &target) {
                ChatEngine::instance()->sendImageMsg(target, image, 0);
            },
            SuccessToast, window);
    return true;
}

// Does not go through deliver: the targets are split into chats that exist and people who still
// need one, and each group is forwarded in a single call. With one valid class, one staff member
// who has a chat and one who has none, two chats are served at once and the third after its
// creation.
bool ShareToChatTool::shareMultiMessages(std::vector<ChatMsgPtr> messages, QWidget *parent)
{
    const QList<ClusterID> targets = getSelectContacts({}, {}, parent, false, true, false);
    if (targets.isEmpty())
        return false;
    ContactsEngine *contacts = ContactsEngine::instance();
    const quint64 me = OrvEngine::CoreEngine::instance()->getUid();
    std::vector<ClusterID> direct;
    std::vector<ClusterID> pending;
    for (const ClusterID &target : targets) {
        // The lookup may find nothing; such a target is kept, since only a class known to be left
        // is skipped.
        const auto chat = contacts->getClusterInfo(target, false);
        // A class the user has left takes no messages from them.
        if (chat && target.type == OrvEngine::ClusterTypeClass && !chat->isValid(me))
            continue;
        // A person picked from a school or organisation chart is not a chat. The id of their
        // single chat takes the target's place, or the person waits in pending until one is
        // created.
        if (isChartPerson(target)) {
            if (const auto single = contacts->getSingleClusterInfo(target.id))
                direct.push_back(single->id());
            else
                pending.push_back(target);
            continue;
        }
        direct.push_back(target);
    }
    if (!direct.empty())
        ChatEngine::instance()->forwardChatMsgs(direct, messages);
    if (!pending.empty()) {
        qCInfo(lcShare) << "createSingleCluster";
        contacts->createSingleClusters(
                pending, [this, messages](const std::vector<ClusterID> &ids) {
                    // The callback comes from the engine, so the work moves to this object's
                    // thread and is dropped if the object is gone by then. ids is a reference into
                    // the engine's call and is copied into the inner lambda, which runs after that
                    // call.
                    ShareDetail::runLater(this, [ids, messages] {
                        ContactsEngine *contacts = ContactsEngine::instance();
                        std::vector<ClusterID> chats;
                        for (const ClusterID &id : ids) {
                            // The created ids are looked up again, and those the contacts engine
                            // does not know are left out. If none remain, nothing is forwarded.
                            if (const auto chat = contacts->getClusterInfo(id, false))
                                chats.push_back(chat->id());
                        }
                        if (!chats.empty())
                            ChatEngine::instance()->forwardChatMsgs(chats, messages);
                    });
                });
    }
    // Says that targets were picked. Chats still being created get their messages later.
    return true;
}

// Returns the extra text a message should carry when it is shared on. It works on a copy because
// encodeToExtra changes the message's extra, and the original must keep its own transfer state. A
// null message gives an empty string.
QString ShareToChatTool::makeShareExtra(ChatMsgPtr msg)
{
    if (!msg)
        return {};
    OrvEngine::ChatMsg copy = *msg;
    int state = copy.decodeFromExtra(QStringLiteral("transferState"), 0).toInt();
    int direction = 0;
    // The first bit found in this order wins, so a state with several of them set is treated as
    // having one direction.
    for (int bit : { FileTransferStatusUpload, FileTransferStatusDownload, FileTransferStatusShare,
                     FileTransferStatusForward }) {
        if (state & bit) {
            direction = bit;
            break;
        }
    }
    // Tests the bit just above the direction: a direction of 4 would be tested with 8. If that bit
    // is set, the direction is replaced by the share bit. Without a direction both values are 0,
    // the test holds, and the share bit is added, which is also what happens when the message has
    // no transferState.
    const int above = direction << 1;
    if ((state & above) == above) {
        state &= ~direction;
        state |= FileTransferStatusShare;
        state = FileTransferStatusOp::clearTransferStatus(state, direction);
    }
    copy.encodeToExtra(QStringLiteral("transferState"), state);
    return copy.extra;
}

// Reports up to two ShareCDocuments events, one for classes and one for single users, each with
// its own amount. Two classes, one user and a target of another type give amounts of 2 and 1; the
// other type is not counted.
void ShareToChatTool::sendShareCDocuments(quint64 fileId, QList<ClusterID> targets, int publicType)
{
    int classes = 0;
    int friends = 0;
    for (const ClusterID &target : targets) {
        if (target.type == OrvEngine::ClusterTypeClass)
            ++classes;
        else if (target.type == OrvEngine::ClusterTypeUser)
            ++friends;
    }
    QString permission;
    switch (publicType) {
    case 0:
        permission = QStringLiteral("未公开");
        break;
    case 1:
        permission = QStringLiteral("可查看");
        break;
    case 2:
        permission = QStringLiteral("可编辑");
        break;
    // An unknown publicType leaves the permission empty, and the events are still sent.
    default:
        break;
    }
    QVariantMap fields { { QStringLiteral("file_id"), fileId },
                         { QStringLiteral("public_type"), permission } };
    OrvTrack *track = OrvTrack::instance();
    if (classes > 0) {
        fields.insert(QStringLiteral("share_type"), QStringLiteral("Veltra班级"));
        fields.insert(QStringLiteral("share_type_amount"), classes);
        track->track(QStringLiteral("ShareCDocuments"), fields);
    }
    if (friends > 0) {
        // The map is reused, so insert replaces the class values if the first event has set them.
        fields.insert(QStringLiteral("share_type"), QStringLiteral("Veltra好友"));
        fields.insert(QStringLiteral("share_type_amount"), friends);
        track->track(QStringLiteral("ShareCDocuments"), fields);
    }
    qCInfo(lcShare) << "OrvTrack ShareCDocuments :" << fileId;
}
