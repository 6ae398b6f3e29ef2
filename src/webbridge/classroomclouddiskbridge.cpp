/*
 * Shows cloud-disk images inside a classroom and answers the page's questions about the lesson and
 * the organisation's settings. An image entry sent by the page is parsed and checked, then its
 * file path is requested from one of two services, chosen by the entry's file source. Both replies
 * arrive asynchronously and end either in showImage, which signals the image and hides the disk,
 * or in showFailure, which leaves the disk open. The lesson and classroom answers are read from
 * the Model at the moment of the call, so nothing is cached here.
 */
#include "classroomclouddiskbridge.h"

#include "clouddownloads.h"
#include "pageanswer.h"
#include "webbridgelogging.h"

#include "jsonvalues/jsonnumbers_p.h"

#include "coreengine.h"
#include "model.h"
#include "orvhttpmanager.h"
#include "orvnetworkresult.h"
#include "orvnetworktask.h"
#include "orvnetworkutil.h"
#include "orvutilsurl.h"
#include "orvwebview.h"
#include "webproxyerror.h"

#include <QJsonDocument>
#include <QPointer>
#include <QVariant>

ClassroomCloudDiskBridge::ClassroomCloudDiskBridge(OrvWebView *view,
                                                   WebSubWindowBridge::FromType fromType,
                                                   QObject *parent)
    : CloudDiskBridge(view, fromType, parent)
{ }

ClassroomCloudDiskBridge::~ClassroomCloudDiskBridge() = default;

// Takes a JSON array of image entries and shows only the one at currentIndex. Outside a classroom,
// and for unreadable JSON or an index out of range, it returns without telling the page. Otherwise
// the result comes later through imageShowRequested or a failure box.
void ClassroomCloudDiskBridge::showImages(const QString &fileInfos, int currentIndex)
{
    qCInfo(lcWebBridge) << "ClassroomCloudDiskBridge::showImages";
    if (!clouddiskInClassroom())
        return;
    QJsonParseError error;
    // JSON that parses but is no array gives an empty array here, which the range check below then
    // turns away.
    const QJsonArray entries = QJsonDocument::fromJson(fileInfos.toUtf8(), &error).array();
    if (error.error != QJsonParseError::NoError) {
        qCInfo(lcWebBridge) << "parse json error!";
        return;
    }
    if (currentIndex < 0 || currentIndex >= entries.size())
        return;
    const QJsonObject entry = entries.at(currentIndex).toObject();
    const std::optional<quint64> fileId
            = JsonNumbers::read<quint64>(entry, QLatin1String("userFileId"));
    // The current user is handed over as the fallback owner, for entries that name none.
    const std::optional<quint64> owner = JsonNumbers::read<quint64>(
            entry, QLatin1String("ownerUid"), OrvEngine::CoreEngine::instance()->currentUid());
    const std::optional<int> fileSource
            = JsonNumbers::read<int>(entry, QLatin1String("fileSource"));
    // A missing fileSource compares unequal to 8, so such an entry counts as not from an
    // organisation here and is stopped by the combined check below.
    const bool organisation = fileSource == 8;
    // Only organisation files need a sid. The others get a filled-in 0, because an empty optional
    // would make the check below reject them.
    const std::optional<qint64> sid = organisation
            ? JsonNumbers::read<qint64>(entry, QLatin1String("sid"))
            : std::optional<qint64>(0);
    if (!fileId || !owner || !fileSource || !sid) {
        qCInfo(lcWebBridge) << "image entry with a bad number: nothing shown";
        return;
    }
    const QString fileName = entry.value(QStringLiteral("userFileName")).toVariant().toString();
    // The replies may come after the page and this bridge are gone. The callbacks therefore hold
    // this guard instead of a bare this, and must test it before touching any member.
    const QPointer<ClassroomCloudDiskBridge> guard(this);

    if (!organisation) {
        OrvHttpManager::requestSourceFilePath(
                *fileId, *owner, false, 0,
                [guard, fileId = *fileId, fileName](QSharedPointer<ResponsePod> reply) {
                    if (!guard)
                        return;
                    // 1 stands for success. A body with only data.filePath keeps errorNo at 1 and
                    // the image is shown; an empty object leaves answered false, so errorNo
                    // becomes -1 and the failure box appears. After a network error the body is
                    // not read and errorNo is still 1, which is why the test further down looks at
                    // both values.
                    int errorNo = 1;
                    QString path;
                    bool answered = false;
                    if (reply->networkError == 0) {
                        const QJsonObject body = QJsonDocument::fromJson(reply->body).object();
                        const QJsonValue info = body.value(QStringLiteral("error_info"));
                        if (info.isObject() && info.toObject().contains(QStringLiteral("errno"))) {
                            errorNo = JsonNumbers::outcome(
                                    info.toObject().value(QStringLiteral("errno")));
                            answered = true;
                        }
                        const QJsonValue data = body.value(QStringLiteral("data"));
                        // Having the key is enough to count as an answer, whatever its value; the
                        // path itself is read as text.
                        if (data.isObject()
                            && data.toObject().contains(QStringLiteral("filePath"))) {
                            path = data.toObject().value(QStringLiteral("filePath")).toString();
                            answered = true;
                        }
                    }
                    // A reply that says neither how it went nor where the
                    // file is has not found it.
                    if (reply->networkError == 0 && !answered)
                        errorNo = -1;
                    if (reply->networkError != 0 || errorNo != 1) {
                        guard->showFailure(reply->networkError, errorNo);
                        return;
                    }
                    guard->showImage(QString::number(fileId), fileName, path);
                },
                QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this), false,
                                                           false));
        return;
    }

    // Organisation files go to a preview service of their own, which takes the entry's userFileId
    // as orgFileId together with the sid.
    const QString address = OrvUtils::urlSplicing(
            { OrvEngine::CoreEngine::instance()->getApiBaseUrl(),
              QStringLiteral("cloudspace/api/organization/image/preview") });
    const QVariantMap params {
        { QStringLiteral("UID"), QString::number(OrvEngine::CoreEngine::instance()->currentUid()) },
        { QStringLiteral("orgFileId"), QString::number(*fileId) },
        { QStringLiteral("sid"), *sid },
    };
    auto task = OrvNetworkUtil::instance().getPostByUrlEncodeTask(address, params);
    task->run(QPointer<QObject>(this),
              [guard, fileId = *fileId, fileName](std::shared_ptr<OrvNetworkResult> result) {
                  if (!guard)
                      return;
                  // Called before the outcome is looked at, so success and failure both end the
                  // spinner and its guard timer. It does no harm when no spinner is running.
                  guard->stopLoading();
                  if (!result->isSuccess()) {
                      guard->showFailure(result->qtNetworkError(), result->getErrorNo());
                      return;
                  }
                  qCInfo(lcWebBridge) << "cloudspace/api/organization/image/preview: sucess ";
                  guard->showImage(QString::number(fileId), fileName,
                                   result->getDataJsonObject()
                                           .value(QStringLiteral("filePath"))
                                           .toVariant()
                                           .toString());
              });
}

// Common end of both request paths. The image is signalled first and the disk hidden after it;
// fileId travels as text because JavaScript numbers are exact only up to 2^53.
void ClassroomCloudDiskBridge::showImage(const QString &fileId, const QString &fileName,
                                         const QString &path)
{
    emit imageShowRequested(
            PageAnswer::compact(QJsonObject { { QStringLiteral("fileId"), fileId },
                                              { QStringLiteral("fileName"), fileName },
                                              { QStringLiteral("viewSrc"), path } }));
    emit hideCloudDisk();
}

void ClassroomCloudDiskBridge::showFailure(int networkError, int errorNo)
{
    CloudDownloads::failureBox(networkError, errorNo, webView(), clouddiskInClassroom());
}

// Tells the page the school, the user's role and the running lesson. Without a Model the answer is
// an empty string, not an empty object, so the caller must expect both forms.
QString ClassroomCloudDiskBridge::lessonInfo()
{
    const QPointer<Model> model = Model::getInstance();
    if (!model)
        return QString();
    const CommandClassroomState *state = model->getClassroomState();
    // Types 2 and 3 and source type 2 count as having no lesson, as does a missing state. Both ids
    // are then sent as "0", while sid and identity are still filled in.
    const bool hasLesson = state && state->getType() != 2 && state->getType() != 3
            && state->getSourceType() != 2;
    return PageAnswer::compact(QJsonObject {
            { QStringLiteral("sid"), QString::number(model->getSchoolId()) },
            { QStringLiteral("identity"),
              model->isStudentOrPublicStudent(0) ? QStringLiteral("2") : QStringLiteral("1") },
            { QStringLiteral("lessonId"),
              QString::number(hasLesson ? model->getClassroomId() : 0) },
            { QStringLiteral("courseId"), QString::number(hasLesson ? model->getCourseId() : 0) },
            { QStringLiteral("isFriendsTempClassroom"),
              state ? state->isPrivateChatTempClass() : false } });
}

// Without a Model or an organisation the object stays empty and the page finds no
// clouddiskDefaultPage key; unlike lessonInfo, it still gets an object.
QString ClassroomCloudDiskBridge::classroomInfo()
{
    QJsonObject info;
    const QPointer<Model> model = Model::getInstance();
    if (model && model->getOrganization())
        info.insert(QStringLiteral("clouddiskDefaultPage"),
                    model->getOrganization()
                            ->getConfig({ QStringLiteral("clouddisk"),
                                          QStringLiteral("teacherDefaultTab") })
                            .toString());
    return PageAnswer::compact(info);
}
