// Shares asked for by the messaging window's cloud-disk pages: shared cloud
// entries as ready-made chat messages, homework, and questions, papers and
// links from the web share.

#include "clouddiskwebview.h"

#include "clouddisklogging.h"

#include "share/sharetochattool.h"
#include "webbridge/pageanswer.h"

#include "chatengine.h"
#include "chatmsg.h"
#include "chattextedit.h"
#include "coreengine.h"
#include "filetransferstatus.h"

#include <QJsonDocument>
#include <QVariant>

namespace {

constexpr int SharedStatus = 0x40000;

// A share id goes into messages that peers open by it: only a number will
// do.
bool isNumber(const QString &text)
{
    bool ok = false;
    text.toULongLong(&ok);
    return ok;
}

} // namespace

void CloudDiskWebView::shareFile(QString data)
{
    const QJsonObject request = PageAnswer::objectOrEmpty(data);
    ShareToChatTool *tool = ShareToChatTool::instance();
    if (request.contains(QLatin1String("type"))
        && request.value(QLatin1String("type")).toVariant().toInt() == 1) {
        const quint64 homework = request.value(QLatin1String("shareId")).toVariant().toULongLong();
        if (homework == 0) {
            qCInfo(lcCloudDisk) << "homework share without a share id: nothing shared";
            return;
        }
        tool->shareCloudHomework(homework, this, false, 0);
        return;
    }

    const QString shareId = request.value(QLatin1String("shareId")).toVariant().toString();
    if (!shareId.isEmpty() && !isNumber(shareId)) {
        qCInfo(lcCloudDisk) << "share id" << shareId << "is no number: nothing shared";
        return;
    }
    const QString fullName = request.value(QLatin1String("fileName")).toString() + QLatin1Char('.')
            + request.value(QLatin1String("fileExtension")).toString();
    const bool image = ChatTextEdit::filterImage(fullName);

    QJsonObject content;
    const QJsonDocument file
            = QJsonDocument::fromJson(request.value(QLatin1String("file")).toString().toUtf8());
    if (file.isObject() && file.object().contains(QLatin1String("authorUid")))
        content.insert(
                QStringLiteral("authorUid"),
                QString::number(
                        file.object().value(QLatin1String("authorUid")).toVariant().toULongLong()));
    if (!image) {
        content.insert(QStringLiteral("fileName"), fullName);
        const quint64 size = request.value(QLatin1String("fileSize")).toVariant().toULongLong();
        content.insert(QStringLiteral("fileSize"), QString::number(size * 1024));
    }
    content.insert(QStringLiteral("shareId"), shareId);
    content.insert(QStringLiteral("shareUid"),
                   QString::number(OrvEngine::CoreEngine::instance()->currentUid()));

    OrvEngine::ChatMsg message;
    message.encodeToExtra(
            QStringLiteral("transferState"),
            FileTransferStatusOp::mergeTransferStatus(
                    message.decodeFromExtra(QStringLiteral("transferState"), 0).toInt(),
                    SharedStatus));
    message.encodeToExtra(QStringLiteral("localPath"), QString());
    const QString thumbnail = image
            ? OrvEngine::ChatEngine::instance()->getCloudImageThumbnail(request)
            : QString();
    if (image) {
        message.encodeToExtra(QStringLiteral("isCloudImage"), true);
        message.encodeToExtra(QStringLiteral("thumbnail"), thumbnail);
    }

    if (image) {
        const quint64 addTime = request.value(QLatin1String("addtime")).toVariant().toULongLong();
        tool->shareSharedCloudImage(uint(addTime), PageAnswer::compact(content), message.extra,
                                    thumbnail, this);
    } else {
        tool->shareSharedCloudFile(OrvEngine::ChatMsgTypeCloudFile, PageAnswer::compact(content),
                                   message.extra, this, false, {}, 0, 0);
    }
}

void CloudDiskWebView::webShare(QString jsonStr)
{
    const QJsonObject request = PageAnswer::objectOrEmpty(jsonStr);
    if (request.isEmpty())
        return;
    ShareToChatTool *tool = ShareToChatTool::instance();
    const QString fileType = request.value(QLatin1String("fileType")).toString();
    const QString shareId = request.value(QLatin1String("shareId")).toVariant().toString();
    if (!shareId.isEmpty()) {
        if (!isNumber(shareId)) {
            qCInfo(lcCloudDisk) << "share id" << shareId << "is no number: nothing shared";
            return;
        }
        tool->shareQuestionsExamPaper(shareId.toULongLong(),
                                      fileType == QLatin1String("question") ? 1 : 2,
                                      request.value(QLatin1String("title")).toString(), this);
        return;
    }
    const QJsonObject content = request.value(QLatin1String("content")).toObject();
    if (fileType == QLatin1String("question"))
        tool->shareCloudExam(content.value(QLatin1String("questionId")).toVariant().toULongLong(),
                             1, this);
    else if (fileType == QLatin1String("paper"))
        tool->shareNewCloudExam(content.value(QLatin1String("prId")).toVariant().toULongLong(), 2,
                                this, false, 0);
    else if (fileType == QLatin1String("link"))
        tool->shareText(content.value(QLatin1String("link")).toString(), this);
}
