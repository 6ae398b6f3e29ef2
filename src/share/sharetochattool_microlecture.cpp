/*
 * Shares micro-lectures as chat cards with a small JPEG cover, and invites people to a collection.
 * Sharing starts the cover download on a one-thread pool before the contact picker opens, then
 * waits for it and reads the file back. The thumbnail file is what the download passes on, so it
 * must not be read before the wait. Inviting asks the server first and sends its cards from the
 * reply handler. Both name the thumbnail by a fresh uuid that also travels in the card's extra,
 * and both still send the card when there is no thumbnail.
 */
#include "share/sharetochattool.h"

#include "share/sharelogging_p.h"
#include "share/sharetochattool_p.h"

#include "taskpool/taskpool.h"

#include "chatengine.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "orvhttpmanager.h"
#include "orvnetworkaccessmanager.h"
#include "orvutilsui.h"
#include "orvutilsurl.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWidget>

#include <atomic>
#include <future>
#include <memory>

using OrvEngine::ChatEngine;
using OrvEngine::ClusterID;
using OrvEngine::ContactsEngine;
using OrvEngine::CoreEngine;

namespace {

const QSize ThumbnailBound(320, 180);
const QString InviteWorkerPath = QStringLiteral("/api/microlecture.api.php?action=inviteWorker");

// Atomic because the pool's worker reads it while setCoverTransferTimeout may write it from
// another thread. The unit is milliseconds, so the default is 15 seconds.
std::atomic<int> g_coverTimeoutMs { 15000 };

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Cards carry the cover at most 320 x 180, as JPEG at full quality.
bool saveThumbnail(QImage image, const QString &path)
{
    // Images are shrunk, not enlarged, and keep their shape: 1920 x 1080 becomes 320 x 180, 1000 x
    // 1000 becomes 180 x 180, and 200 x 100 stays as it is.
    if (image.width() > ThumbnailBound.width() || image.height() > ThumbnailBound.height())
        image = image.scaled(ThumbnailBound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // QImage::save does not create folders, so the path has to exist first. A null image, as left
    // by an unreadable file, makes save return false, which the callers log.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "jpg", 100);
}

QByteArray readThumbnail(const QString &path)
{
    // No file is an ordinary case, with no cover given or a failed download, and is not logged.
    // Either failure returns an empty array, so the card goes out with an attachment size of 0.
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcShare) << "thumbnail open fail";
        return {};
    }
    return file.readAll();
}

QNetworkReply *getCover(QNetworkAccessManager *manager, const QUrl &url)
{
    QNetworkRequest request(url);
    // One redirect is followed below, by hand, where its target is checked.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // The GUI thread waits for this job once the user has picked: a server
    // that stops answering must not hold it for good.
    request.setTransferTimeout(g_coverTimeoutMs.load());
    QNetworkReply *reply = manager->get(request);
    // The worker has no running event loop to deliver the reply's signals, so a local one spins
    // until finished. That signal also follows errors and timeouts, so the wait ends in those
    // cases too. The caller owns the returned reply.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return reply;
}

// Runs on the task pool's worker: fetches the cover at url and saves its
// thumbnail to path. The network error of the last reply, 0 on success.
int downloadCover(const QUrl &url, const QString &path)
{
    // Made, used and deleted on this thread, which runs no event loop that
    // deferred deletion could use.
    const std::unique_ptr<OrvNetworkAccessManager> manager
            = std::make_unique<OrvNetworkAccessManager>();
    // Declared after the manager so that it is destroyed first. The manager is the reply's parent
    // and would otherwise delete it, leaving this pointer to delete it a second time.
    std::unique_ptr<QNetworkReply> reply(getCover(manager.get(), url));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (OrvUtils::isRedirecting(status)) {
        const QUrl given = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        qCInfo(lcShare) << "Redirection: " << given;
        // A relative target is the server's own; any scheme but the web's
        // (file:, say) would read something that is no cover at all.
        const QUrl target = url.resolved(given);
        if (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")) {
            qCWarning(lcShare) << "download img fail: "
                               << "redirection refused" << target.scheme();
            return QNetworkReply::ProtocolUnknownError;
        }
        // reset deletes the first reply once the second has finished. The new status is not
        // examined for another redirect, so one hop is the limit.
        reply.reset(getCover(manager.get(), target));
    }
    const int error = reply->error();
    if (error != QNetworkReply::NoError) {
        qCWarning(lcShare) << "download img fail: " << error;
        return error;
    }
    // Decoding and saving failures are logged but leave the result at 0, which speaks for the
    // network alone. An undecodable body leaves the image null, so the save fails as well and no
    // thumbnail appears.
    QImage image;
    if (!image.loadFromData(reply->readAll()))
        qCWarning(lcShare) << "load fail";
    if (!saveThumbnail(image, path))
        qCWarning(lcShare) << "download save fail";
    return error;
}

} // namespace

// Applies to requests started afterwards; one already running keeps the value it was given. Qt
// takes 0 as no timeout.
void ShareToChatTool::setCoverTransferTimeout(int milliseconds)
{
    g_coverTimeoutMs = milliseconds;
}

void ShareToChatTool::onShareMicrolecture(QUrl imgUrl, bool isCollection, qulonglong collectionId,
                                          qulonglong lectureId, QString title, qulonglong authorUid,
                                          QWidget *parent)
{
    TP::TaskPool pool(1);
    std::future<int> cover;
    const QString key = OrvUtils::createUuid();
    const QString thumbnailPath = ChatEngine::instance()->getImageFilePath(key);
    // Without a valid URL neither branch runs: no file is written and the future stays without a
    // state. A local image is converted right here, as it needs no network.
    if (imgUrl.isValid()) {
        if (imgUrl.isLocalFile()) {
            if (!saveThumbnail(QImage(imgUrl.toLocalFile()), thumbnailPath))
                qCWarning(lcShare) << "save fail";
        } else {
            const QString address = OrvUtils::urlSplicing(
                    { CoreEngine::instance()->getWebBaseUrl(), imgUrl.toString() });
            cover = pool.commit(&downloadCover, QUrl(address), thumbnailPath);
        }
    }
    // The cover comes meanwhile.
    const QPointer<QWidget> window(parent);
    const QList<ClusterID> targets = getSelectContacts({}, {}, window, false, false, false);
    if (targets.isEmpty())
        return;
    // Waiting on a future without a state is undefined, and it has none for a local or absent
    // cover. The error code is not fetched, because a missing file already tells readThumbnail
    // that there is no cover.
    if (cover.valid())
        cover.wait();
    const QByteArray thumbnail = readThumbnail(thumbnailPath);
    // Ids travel as text, which keeps all 64 bits: a reader holding JSON numbers as doubles would
    // turn 9007199254740993 into 9007199254740992. isCollection becomes "1" or "0".
    const QString content
            = compact({ { QStringLiteral("collectionId"), QString::number(collectionId) },
                        { QStringLiteral("title"), title },
                        { QStringLiteral("lectureId"), QString::number(lectureId) },
                        { QStringLiteral("authorUid"), QString::number(authorUid) },
                        { QStringLiteral("isCollection"), QString::number(int(isCollection)) } });
    const QString extra = compact({ { QStringLiteral("uuid"), key } });
    deliver(
            targets,
            [thumbnail, content, extra](const ClusterID &target) {
                ChatEngine::instance()->sendAttachChatMsg(OrvEngine::ChatMsgTypeMicrolecture,
                                                          target, quint64(thumbnail.size()),
                                                          thumbnail.constData(), content, extra, 0);
            },
            SingleChatLookup, window);
}

// The cards go out only after the server has accepted the invitation. The handler captures its
// values by copy, since it runs when the caller's references may be gone.
void ShareToChatTool::shareInviteMicrolecture(const QPixmap &cover, quint64 collectionId,
                                              const QString &title,
                                              const std::vector<quint64> &invitees,
                                              const QString &inviteUids)
{
    const QVariantMap params { { QStringLiteral("UID"),
                                 QString::number(CoreEngine::instance()->getUid()) },
                               { QStringLiteral("collectionId"), QString::number(collectionId) },
                               { QStringLiteral("inviteUids"), inviteUids } };
    OrvHttpManager::noSetHeaderCommonPost(
            params,
            [cover, collectionId, title, invitees](QSharedPointer<ResponsePod> reply) {
                if (!reply)
                    return;
                QString errorString;
                const int errorNo = ShareDetail::replyErrorNo(reply, &errorString);
                // Here 1 is the server's success number. On a network error replyErrorNo gives -1,
                // and the failure is logged below with no card sent.
                if (reply->networkError == 0 && errorNo == 1) {
                    const QString key = OrvUtils::createUuid();
                    const QString path = ChatEngine::instance()->getImageFilePath(key);
                    // A null cover skips the save without a warning, and the read that follows
                    // then finds no file.
                    if (!cover.isNull() && !saveThumbnail(cover.toImage(), path))
                        qCWarning(lcShare) << "save fail";
                    const QByteArray thumbnail = readThumbnail(path);
                    const QString content = compact(
                            { { QStringLiteral("collectionId"), QString::number(collectionId) },
                              { QStringLiteral("title"), title } });
                    const QString extra = compact({ { QStringLiteral("uuid"), key } });
                    // One thumbnail and one uuid serve every card. An invitee for whom no single
                    // chat is found is passed over; none is created here.
                    for (quint64 uid : invitees) {
                        const auto chat = ContactsEngine::instance()->getSingleClusterInfo(uid);
                        if (!chat)
                            continue;
                        ChatEngine::instance()->sendAttachChatMsg(
                                OrvEngine::ChatMsgTypeMicrolectureInvitation, chat->id(),
                                quint64(thumbnail.size()), thumbnail.constData(), content, extra,
                                0);
                    }
                    return;
                }
                qCInfo(lcShare).noquote()
                        << ShareDetail::replyFailure(reply->networkError, errorNo, errorString);
            },
            InviteWorkerPath, QSharedPointer<CommonPostParamPod>::create(0, this, false, false),
            {});
}
