// Shares asked for by the messaging window's cloud-disk pages: shared cloud
// entries as ready-made chat messages, homework, and questions, papers and
// links from the web share.

#include "clouddiskwebview.h"

#include "clouddisklogging.h"

#include "jsonvalues/jsonnumbers_p.h"
#include "share/sharetochattool.h"
#include "webbridge/pageanswer.h"

#include "chatengine.h"
#include "chatmsg.h"
#include "chattextedit.h"
#include "coreengine.h"
#include "filetransferstatus.h"

#include <QJsonDocument>
#include <QVariant>

#include <optional>

namespace {

constexpr int SharedStatus = 0x40000;

// A share id goes into messages that peers open by it: only a number will
// do. Empty when the page gave none, nothing when it gave no number.
std::optional<QString> shareIdText(const QJsonObject &request)
{
    const QJsonValue value = request.value(QLatin1String("shareId"));
    // A missing, null or empty id is no error; callers get an empty text and decide what to do.
    // The text "abc" is an error and gives nullopt.
    if (value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty()))
        return QString();
    const std::optional<quint64> id = JsonNumbers::read<quint64>(value);
    if (!id) {
        qCInfo(lcCloudDisk) << "share id" << value << "is no number: nothing shared";
        return std::nullopt;
    }
    // Written out again from the parsed number, so the text holds digits only, whatever form the
    // page used. webShare relies on this when it converts the text back.
    return QString::number(*id);
}

void logBadNumber()
{
    qCInfo(lcCloudDisk) << "share request with a bad number: nothing shared";
}

} // namespace

// Type 1 is a homework and needs only its id; everything else is treated as a cloud entry. All
// numbers are checked before the share tool is called, so a bad request sends nothing at all
// instead of a partial message.
void CloudDiskWebView::shareFile(QString data)
{
    const QJsonObject request = PageAnswer::objectOrEmpty(data);
    ShareToChatTool *tool = ShareToChatTool::instance();
    // The reader is asked for ok() after its reads, in the homework branch and again before a
    // cloud entry is sent. A bad "type" is therefore caught on either path.
    JsonNumbers::ObjectReader numbers(request);
    if (numbers.number<int>("type") == 1) {
        const quint64 homework = numbers.number<quint64>("shareId");
        if (!numbers.ok()) {
            logBadNumber();
            return;
        }
        // Zero passes the number check but names no homework, so it needs its own test.
        if (homework == 0) {
            qCInfo(lcCloudDisk) << "homework share without a share id: nothing shared";
            return;
        }
        tool->shareCloudHomework(homework, this, false, 0);
        return;
    }

    const std::optional<QString> shareId = shareIdText(request);
    if (!shareId)
        return;
    const QString fullName = request.value(QLatin1String("fileName")).toString() + QLatin1Char('.')
            + request.value(QLatin1String("fileExtension")).toString();
    // The name alone, such as "photo.png", decides between an image and a file message. The two
    // differ in content, extra fields and share call.
    const bool image = ChatTextEdit::filterImage(fullName);

    QJsonObject content;
    // "file" is JSON text inside a JSON string, so it is parsed a second time. Text that is no
    // object merely leaves out the author.
    const QJsonDocument file
            = QJsonDocument::fromJson(request.value(QLatin1String("file")).toString().toUtf8());
    if (file.isObject() && file.object().contains(QLatin1String("authorUid"))) {
        JsonNumbers::ObjectReader fileNumbers(file.object());
        // Ids travel as text because a JSON number read as a double is exact only up to 2 to the
        // power of 53.
        content.insert(QStringLiteral("authorUid"),
                       QString::number(fileNumbers.number<quint64>("authorUid")));
        if (!fileNumbers.ok()) {
            logBadNumber();
            return;
        }
    }
    if (!image) {
        content.insert(QStringLiteral("fileName"), fullName);
        const quint64 size = numbers.number<quint64>("fileSize");
        // The page's size is multiplied by 1024: 3 becomes "3072".
        content.insert(QStringLiteral("fileSize"), QString::number(size * 1024));
    }
    // Read for images only, so a malformed addtime does not stop the sharing of a file.
    const quint64 addTime = image ? numbers.number<quint64>("addtime") : 0;
    if (!numbers.ok()) {
        logBadNumber();
        return;
    }
    content.insert(QStringLiteral("shareId"), *shareId);
    content.insert(QStringLiteral("shareUid"),
                   QString::number(OrvEngine::CoreEngine::instance()->currentUid()));

    // This message is never sent itself; it serves to build the extra fields, which are passed on
    // as message.extra.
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
        tool->shareSharedCloudImage(uint(addTime), PageAnswer::compact(content), message.extra,
                                    thumbnail, this);
    } else {
        tool->shareSharedCloudFile(OrvEngine::ChatMsgTypeCloudFile, PageAnswer::compact(content),
                                   message.extra, this, false, {}, 0, 0);
    }
}

// A share id takes precedence over "content". Without one, the content must supply a question id,
// a paper id or a link, and an unknown fileType shares nothing.
void CloudDiskWebView::webShare(QString jsonStr)
{
    const QJsonObject request = PageAnswer::objectOrEmpty(jsonStr);
    if (request.isEmpty())
        return;
    ShareToChatTool *tool = ShareToChatTool::instance();
    const QString fileType = request.value(QLatin1String("fileType")).toString();
    const std::optional<QString> shareId = shareIdText(request);
    if (!shareId)
        return;
    if (!shareId->isEmpty()) {
        tool->shareQuestionsExamPaper(shareId->toULongLong(),
                                      fileType == QLatin1String("question") ? 1 : 2,
                                      request.value(QLatin1String("title")).toString(), this);
        return;
    }
    const QJsonObject content = request.value(QLatin1String("content")).toObject();
    const bool question = fileType == QLatin1String("question");
    if (question || fileType == QLatin1String("paper")) {
        // The id sits under a different key for each kind: "questionId" for a question, "prId" for
        // a paper. A missing or malformed one stops the share.
        const std::optional<quint64> id = JsonNumbers::read<quint64>(
                content, QLatin1String(question ? "questionId" : "prId"));
        if (!id) {
            logBadNumber();
            return;
        }
        if (question)
            tool->shareCloudExam(*id, 1, this);
        else
            tool->shareNewCloudExam(*id, 2, this, false, 0);
    } else if (fileType == QLatin1String("link"))
        tool->shareText(content.value(QLatin1String("link")).toString(), this);
}
