// Question images of ExamBaseBridge: the six sources, the resize and upload
// of each local picture and the answers to the page.

#include "exambasebridge.h"

#include "pageanswer.h"
#include "webbridgelogging.h"

#include "capture/prscrnhelper.h"
#include "cloudpicker/cloudfileselectbasewidget.h"
#include "exam/examutils.h"
#include "exam/uploadimagebyqrcodewidget.h"
#include "hub/imsignalobject.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"
#include "jsonvalues/jsonnumbers_p.h"

#include "commonpods.h"
#include "cosuploadpathprefixpod.h"
#include "fileuploadmanager.h"
#include "model.h"
#include "orvcustomnormaldialog.h"
#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "orvsettings.h"
#include "orvtrack.h"
#include "orvutilsimage.h"
#include "orvutilsui.h"
#include "orvwebview.h"
#include "webproxyerror.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTimer>
#include <QVariant>
#include <QtConcurrent>

namespace {

constexpr qint64 MaxLocalImageBytes = 26214400;
constexpr int MaxLocalImageSide = 10000;
constexpr int UploadSide = 1920;
constexpr int CompressedImageBytes = 1048576;
constexpr int ShotDelayMs = 300;
constexpr int ShotEventsMs = 100;
// clang-format off
const char CloudPickerPage[] = "/client/cloud/file/im?type=courseware&forbidTransFailed=1&forbidEppt=1&forbidYdoc=1&imgMax=1&onlyImg=1";
// clang-format on

bool isSuccess(int networkError, int errorNo)
{
    // Success takes both values: no network error, and an errorNo of 1 rather than the customary
    // 0. Picture uploads and cloud file replies are judged by this same test.
    return networkError == 0 && errorNo == 1;
}

// The size a picture of w x h is uploaded at.
QSize uploadSize(int w, int h)
{
    // wide and tall are the free side once the other one is set to 1920: 4000 x 3000 gives wide =
    // 2560 and tall = 1440. The products are formed in int before the conversion, which fits
    // easily while sides stay below the 10000 that isImageMatch enforces for chosen files.
    const double ratio = double(w) / double(h);
    const int wide = int(double(w * UploadSide) / double(h));
    const int tall = int(double(h * UploadSide) / double(w));
    const QSize longerLimited = w >= h ? QSize(UploadSide, tall) : QSize(wide, UploadSide);
    const bool overW = w > UploadSide;
    const bool overH = h > UploadSide;
    // Long strips are treated apart so that their short side stays legible. With both sides over
    // the limit, the short side becomes 1920: 2000 x 8000 goes up as 1920 x 7680. With one side
    // over, the strip keeps its size: 1000 x 5000 stays as it is. Other pictures get their longer
    // side cut to 1920, so 3000 x 1500 becomes 1920 x 960.
    const bool extreme = ratio <= 0.4 || ratio >= 2.5;
    if (!overW && !overH)
        return QSize(w, h);
    if (overW && overH) {
        if (extreme)
            return w < h ? QSize(UploadSide, tall) : QSize(wide, UploadSide);
        return longerLimited;
    }
    return extreme ? QSize(w, h) : longerLimited;
}

// A picture's size from its header; the whole picture only when the
// header tells none.
QSize pictureSize(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid())
        return size;
    return QImage(path).size();
}

} // namespace

// Ties the gathered results to one page request. A different key drops what still waits from the
// earlier one, so that finishUpload does not send it under the new key; the same key keeps it. The
// local and cloud paths call this again themselves, because the phone panel can start them later
// with the key it was opened for.
void ExamBaseBridge::useKey(const QString &cbKey)
{
    if (cbKey != m_cbKey && !m_uploadResults.isEmpty()) {
        qCInfo(lcWebBridge) << "question images of an earlier request dropped:"
                            << m_uploadResults.size();
        m_uploadResults = QJsonArray();
    }
    m_cbKey = cbKey;
}

// Data that does not parse is ignored and the page gets no answer. A missing or non-numeric
// uploadMode reads as 0 and therefore opens the teacher's phone panel, while a number without a
// case does nothing beyond storing the role and the key.
void ExamBaseBridge::questionImageUpload(QString requestData, QString cbKey)
{
    bool ok = false;
    const QJsonObject request = PageAnswer::parseObject(requestData, &ok);
    if (!ok)
        return;
    const int mode = request.value(QStringLiteral("uploadMode")).toInt();
    const int supportImage = request.value(QStringLiteral("supportImage")).toInt();
    // 0 is the teacher and 1 is everyone else, a missing role included. sendUploadTypeTrack reads
    // this to choose the reported scenario.
    m_role = request.value(QStringLiteral("role")).toString() == QLatin1String("teacher") ? 0 : 1;
    useKey(cbKey);
    switch (mode) {
    case 0:
        uploadImageByQRcodeWithTeacher(cbKey, supportImage);
        break;
    case 1:
        uploadImageByLocal(cbKey);
        break;
    case 2:
        uploadImageByCloud(cbKey);
        break;
    case 3:
        uploadImageByCut(cbKey);
        break;
    case 4:
        uploadImageByCutHideWindow(cbKey);
        break;
    case 5:
        uploadImageByQRcodeWithStudent(cbKey, supportImage);
        break;
    default:
        break;
    }
}

// --- the batch -------------------------------------------------------------

void ExamBaseBridge::startBatch(const QStringList &files)
{
    // Chosen files, a single phone photo and a screenshot all enter the batch here as paths. The
    // index, the per-task bytes and the total are reset together before the first step, because
    // onUploadProgress computes its percentage from the last two and leftovers of the previous
    // batch would distort it.
    m_uploadFiles = files;
    m_uploadIndex = 0;
    m_uploadFileInfos.clear();
    m_totalBytes = 0;
    for (const QString &file : files)
        m_totalBytes += QFileInfo(file).size();
    startLoading(textById("ID_Uploading"));
    startUpload();
}

// Takes the next step of the batch. Files go up one after another, as uploadExamFileSlot comes
// back here only after the current file has succeeded. With two files the index is 0, then 1, and
// at 2 finishUpload answers the page. An empty list does nothing, not even send an answer.
void ExamBaseBridge::startUpload()
{
    if (m_uploadFiles.isEmpty())
        return;
    if (m_uploadIndex >= m_uploadFiles.size()) {
        finishUpload();
        return;
    }
    emit signalUploadExamImage();
}

void ExamBaseBridge::onUploadExamImage()
{
    const QString file = m_uploadFiles.value(m_uploadIndex);
    // The path is captured by value, so the worker builds its own reader and uses no member of the
    // bridge, whose index and list may change meanwhile.
    m_pixmapWatcher->setFuture(QtConcurrent::run([file] {
        QImageReader reader(file);
        return adjustExamImage(reader, QString());
    }));
}

// Scales a picture to uploadSize by one of two routes. When the header tells the size, the reader
// scales while it reads; otherwise the picture is loaded whole and scaled afterwards. If neither
// route finds a size of at least 1 x 1, the result is a null pixmap, which saveTempImage turns
// into an empty path.
QPixmap ExamBaseBridge::adjustExamImage(QImageReader &reader, const QString &format)
{
    const bool readable = reader.canRead();
    QPixmap loaded;
    QSize source = readable ? reader.size() : QSize();
    if (!source.isValid()) {
        loaded = OrvUtils::loadFromPath(reader.fileName());
        source = loaded.size();
    }
    if (source.width() < 1 || source.height() < 1)
        return QPixmap();
    const QSize target = uploadSize(source.width(), source.height());

    QPixmap picture;
    if (loaded.isNull()) {
        // The scaled size has to be set before the read, as it only affects the next image read.
        // Formats whose decoder supports scaling then need not be expanded to full size first.
        reader.setScaledSize(target);
        picture = QPixmap::fromImageReader(&reader);
    } else {
        picture = target == source
                ? loaded
                : loaded.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    // The question images name no format, so nothing is encoded and the
    // cap never shrinks them; callers that name one get pictures of at most
    // 1 MiB in it.
    if (format.isEmpty())
        return picture;
    const QByteArray formatName = format.toLatin1();
    // Each round encodes afresh and narrows the picture by a tenth, keeping its proportions:
    // widths run 1920, 1728, 1555. The loop ends because the truncated width shrinks every time
    // and a width below 2 stops it. An encoding that writes nothing has size 0 and ends it as
    // well.
    for (;;) {
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, formatName.constData());
        if (encoded.size() <= CompressedImageBytes || picture.width() < 2)
            break;
        qCInfo(lcWebBridge) << "--------------exam image compress size" << encoded.size();
        picture = picture.scaledToWidth(int(picture.width() * 0.9), Qt::SmoothTransformation);
    }
    return picture;
}

QString ExamBaseBridge::getExamTempFilesDir()
{
    const QString dir = QDir::toNativeSeparators(
            QStringLiteral("%1/exam/temp")
                    .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    // The folder is created on each request for it, so a user who deletes it between two uploads
    // does not break the next one. mkpath also succeeds when the folder already exists.
    QDir().mkpath(dir);
    return dir;
}

QString ExamBaseBridge::saveTempImage(const QPixmap &pixmap, const QString &suffix)
{
    // An empty path is the one sign of failure, for a null picture as well as for a failed write,
    // so callers need only test isEmpty. The suffix also decides the encoding, since QPixmap::save
    // picks the format from the file name when none is given.
    if (pixmap.isNull())
        return QString();
    const QString path
            = QStringLiteral("%1/%2.%3").arg(getExamTempFilesDir(), OrvUtils::createUuid(), suffix);
    return pixmap.save(path) ? path : QString();
}

void ExamBaseBridge::adjustPixmapfinish()
{
    // The index still points at the file that was just scaled; it moves on only after the upload
    // has succeeded. The temporary copy therefore takes its suffix, and with it its format, from
    // the right source file.
    const QPixmap picture = m_pixmapWatcher->result();
    const QString path
            = saveTempImage(picture, ExamUtils::getFileSuffix(m_uploadFiles.value(m_uploadIndex)));
    if (path.isEmpty()) {
        qCInfo(lcWebBridge) << "exam image save failed";
        return;
    }
    m_uploadFilePath = path;
    m_uploadTaskId.clear();
    // The reply can arrive after the page and its bridge are gone, so the callback holds a guarded
    // pointer and then does nothing. A captured this would dangle.
    const QPointer<ExamBaseBridge> guard(this);
    FileUploadManager::instance()->requestUploadExamFile(
            m_uploadTaskId, path,
            [guard](const QString &taskId, const QJsonObject &data, int networkError, int errorNo,
                    const QString &errorString) {
                if (guard)
                    guard->uploadExamFileSlot(taskId, data, networkError, errorNo, errorString);
                return true;
            },
            QSharedPointer<CosUploadPathPrefixPod>::create(QStringLiteral("06"), 6, false,
                                                           QString(), QString(), QString()),
            m_uploadType, m_fromType == WebSubWindowBridge::FromClassroom);
    // The entry starts at 0 sent bytes and is added after the request has been made. Progress for
    // a task that has no entry yet is ignored by onUploadProgress.
    m_uploadFileInfos.append({ m_uploadTaskId, 0 });
}

// Searches from the end, because the running upload is the entry added last. If an id occurred
// twice, the newer entry would win; -1 means that the id is unknown.
int ExamBaseBridge::getIndexUploadFileInfos(const QList<ExamBaseBridge::ExamUploadFileInfo> &infos,
                                            const QString &taskId)
{
    for (int index = infos.size() - 1; index >= 0; --index) {
        if (infos.at(index).taskId == taskId)
            return index;
    }
    return -1;
}

void ExamBaseBridge::onUploadProgress(QString taskId, qlonglong bytesSent, qlonglong bytesTotal)
{
    Q_UNUSED(bytesTotal)
    const int index = getIndexUploadFileInfos(m_uploadFileInfos, taskId);
    if (index < 0)
        return;
    // The count of a task only grows, so a late or repeated report with a smaller number cannot
    // push the bar back. Entries of finished files stay in the list and keep counting: with
    // 6000000 bytes chosen, 1000000 sent for the first file and 500000 for the second show 25
    // percent.
    if (m_uploadFileInfos[index].sentBytes < bytesSent)
        m_uploadFileInfos[index].sentBytes = bytesSent;
    qint64 sent = 0;
    for (const ExamUploadFileInfo &info : qAsConst(m_uploadFileInfos))
        sent += info.sentBytes;
    // The resized files may be larger than the chosen ones.
    if (m_totalBytes != 0)
        updateLoadingProcess(int(qMin<qint64>(100, sent * 100 / m_totalBytes)));
}

// Handles the reply for one file. A reply whose task id is not the current one is dropped, so a
// leftover of an earlier upload can neither advance the index nor add a result.
void ExamBaseBridge::uploadExamFileSlot(QString strTaskId, QJsonObject jsonDataObject,
                                        int networkError, int errorNo, QString errorString)
{
    Q_UNUSED(errorString)
    if (strTaskId != m_uploadTaskId)
        return;
    if (!isSuccess(networkError, errorNo)) {
        sendUploadTypeTrack(false);
        ThemeMessageBox<1>::information(
                webView(), textById("ID_Information"),
                WebProxyError::convertUploadExamFileError(networkError, errorNo), OrvMessageBox::Ok,
                OrvMessageBox::NoButton);
        return;
    }
    // m_currentResult is reused from file to file, so both keys must be written each time or the
    // previous picture's value would remain. In the answers, "from" is 0 or 3 for uploaded files
    // depending on isCosPath, 1 for the cloud disk and 2 for the list of phone photos.
    m_currentResult.insert(QStringLiteral("imageUrl"),
                           jsonDataObject.value(QStringLiteral("imageUrl")).toString());
    m_currentResult.insert(QStringLiteral("from"),
                           jsonDataObject.value(QStringLiteral("isCosPath")).toBool() ? 3 : 0);
    // The index has to advance before startUpload below, which would otherwise send the same file
    // again.
    if (m_uploadIndex < m_uploadFiles.size())
        ++m_uploadIndex;
    m_uploadResults.append(m_currentResult);
    sendUploadTypeTrack(true);
    startUpload();
}

// Ends both a finished batch and a cloud pick. The loading display stops even when there is
// nothing to send. The results are serialized and cleared before the script runs, so a following
// answer under the same key does not repeat these pictures.
void ExamBaseBridge::finishUpload()
{
    stopLoading();
    if (m_uploadResults.isEmpty())
        return;
    const QString data = PageAnswer::compact(m_uploadResults);
    m_uploadResults = QJsonArray();
    runJs(PageAnswer::keyAndData(m_cbKey, data));
}

// Maps m_uploadType to the reported operation: both screenshot types share one text, and 0 or an
// unknown value falls to the QR code text. These strings are report values and so do not pass
// through textById.
QString ExamBaseBridge::getExamUploadType(int uploadType)
{
    switch (uploadType) {
    case 1:
        return QStringLiteral("本地上传");
    case 2:
        return QStringLiteral("从云盘选择");
    case 3:
    case 4:
        return QStringLiteral("截图上传");
    default:
        return QStringLiteral("扫码上传");
    }
}

void ExamBaseBridge::sendUploadTypeTrack(bool success)
{
    OrvTrack::instance()->track(
            QStringLiteral("ExerciseFileUploadType"),
            { { QStringLiteral("result"),
                success ? QStringLiteral("上传成功") : QStringLiteral("上传失败") },
              { QStringLiteral("business_scenario"),
                m_role == 0 ? QStringLiteral("测验_添加试题") : QStringLiteral("测验_学生作答") },
              { QStringLiteral("file_type"), QStringLiteral("图片") },
              { QStringLiteral("operation_type"), getExamUploadType(m_uploadType) },
              { QStringLiteral("is_from_classroom"),
                m_fromType == WebSubWindowBridge::FromClassroom } });
}

// --- phone by QR code ------------------------------------------------------

void ExamBaseBridge::uploadImageByQRcodeWithTeacher(const QString &cbKey, int supportImage)
{
    m_uploadType = 0;
    uploadImageByQRcode(cbKey, true, supportImage);
}

void ExamBaseBridge::uploadImageByQRcodeWithStudent(const QString &cbKey, int supportImage)
{
    uploadImageByQRcode(cbKey, false, supportImage);
}

void ExamBaseBridge::uploadImageByQRcode(const QString &cbKey, bool teacher, int supportImage)
{
    // Other QR code panels are told to close, and this bridge's own one is released before the new
    // one is stored. m_qrCodeWidget thus refers to at most one panel.
    emit ImSignalObject::instance()->signalCloseOtherQrCodeWidget();
    closeAndDeleteQRCodeWidgetUi();
    OrvWebView *view = webView();
    auto *panel = new UploadImageByQRCodeWidget(view, false, teacher ? 0 : 1, supportImage);
    m_qrCodeWidget = panel;
    if (teacher)
        panel->setAttribute(Qt::WA_ShowModal);
    connect(panel, &UploadImageByQRCodeWidget::acceptUploadImage, this,
            &ExamBaseBridge::onUploadImageByQrCodeFinish);
    connect(panel, &UploadImageByQRCodeWidget::acceptUploadMultipleImages, this,
            &ExamBaseBridge::onUploadMultipleImagesByQrCodeFinish);
    // The panel also offers the local and cloud sources. The key is captured by value, because the
    // panel outlives this call and its buttons may be pressed much later.
    connect(panel, &UploadImageByQRCodeWidget::signalUploadLocalImage, this,
            [this, cbKey] { uploadImageByLocal(cbKey); });
    connect(panel, &UploadImageByQRCodeWidget::signalUploadCloudImage, this,
            [this, cbKey] { uploadImageByCloud(cbKey); });
    // Closed by the user, it only hides; released, its request's photos
    // reach nobody.
    connect(panel, &UploadImageByQRCodeWidget::rejectUploadImage, this, [this, panel] {
        if (m_qrCodeWidget == panel)
            closeAndDeleteQRCodeWidgetUi();
    });
    // m_qrCodeWidget follows the panel it points to, so a destroyed older
    // panel never clears a newer one.
    if (teacher) {
        panel->show();
        panel->raise();
        return;
    }
    // The student's panel opens at the mouse, and above it when it would pass the bottom of the
    // view. With the bottom at 900 and a panel 300 high, a click at y = 700 puts its top at 400,
    // while one at y = 500 leaves it at 500. Without a view, the bottom is the mouse itself, so
    // the panel opens above it.
    const QPoint mouse = QCursor::pos();
    const int bottom = view ? view->mapToGlobal(QPoint(0, view->height())).y() : mouse.y();
    const int top = mouse.y() + panel->height() > bottom ? mouse.y() - panel->height() : mouse.y();
    panel->move(mouse.x() - 20, top);
    panel->show();
    panel->activateWindow();
}

void ExamBaseBridge::closeAndDeleteQRCodeWidgetUi()
{
    if (!m_qrCodeWidget)
        return;
    // Released later: this may run inside one of the panel's own signals.
    // Cut off at once: what it still hears until then is no one's.
    UploadImageByQRCodeWidget *panel = std::exchange(m_qrCodeWidget, nullptr);
    // Disconnecting comes before close, since closing can make the panel emit a signal that would
    // lead back into this bridge.
    panel->disconnect(this);
    panel->close();
    panel->deleteLater();
}

// A single photo arrives as a pixmap, so it is written to a temporary jpg and then takes the same
// road as a chosen file: resize, upload, answer.
void ExamBaseBridge::onUploadImageByQrCodeFinish(QPixmap pixmap)
{
    closeAndDeleteQRCodeWidgetUi();
    const QString path = saveTempImage(pixmap, QStringLiteral("jpg"));
    if (path.isEmpty()) {
        ThemeMessageBox<1>::information(webView(), textById("ID_Information"),
                                        textById("ID_SAVEFAILED"), OrvMessageBox::Ok,
                                        OrvMessageBox::NoButton);
        return;
    }
    startBatch({ path });
}

void ExamBaseBridge::onUploadMultipleImagesByQrCodeFinish(
        std::vector<std::pair<QString, QSize>> images)
{
    // These photos come with their addresses, so they skip the batch and are answered at once
    // under the current key. m_uploadResults is not touched, and an empty list still sends an
    // answer, with an empty array.
    closeAndDeleteQRCodeWidgetUi();
    QJsonArray results;
    for (const std::pair<QString, QSize> &image : images)
        results.append(QJsonObject { { QStringLiteral("from"), 2 },
                                     { QStringLiteral("imageUrl"), image.first } });
    runJs(PageAnswer::keyAndData(m_cbKey, PageAnswer::compact(results)));
    sendUploadTypeTrack(true);
}

// --- local files -----------------------------------------------------------

void ExamBaseBridge::uploadImageByLocal(const QString &cbKey)
{
    useKey(cbKey);
    m_uploadType = 1;
    OrvSettings *settings = OrvSettings::instance(QString());
    QFileDialog dialog(nullptr, textById("ID_SelectImages"), settings->getUploadFilesPath(),
                       textById("ID_ImageFiles") + QStringLiteral("(*.png *.jpg *.jpeg *.bmp)"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setViewMode(QFileDialog::Detail);
    // The page and this bridge may go while the dialog runs.
    const QPointer<ExamBaseBridge> self(this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return;
    // The folder is remembered before the check, so the next dialog opens there even when the
    // chosen pictures are refused.
    settings->setUploadFilesPath(QFileInfo(files.first()).absolutePath());
    if (!isImageMatch(files))
        return;
    // The phone panel, if this was started from it, closes only once a batch has begun. After a
    // cancelled dialog or a refused picture it stays open for another try.
    startBatch(files);
    closeAndDeleteQRCodeWidgetUi();
}

// Checks all paths before anything is uploaded, and one bad file refuses the whole selection. The
// bounds differ: exactly 26214400 bytes (25 MiB) still passes, whereas a side of exactly 10000
// pixels is refused, so 9999 is the longest side allowed.
bool ExamBaseBridge::isImageMatch(const QStringList &paths)
{
    QString tooLarge;
    QString tooWide;
    for (const QString &path : paths) {
        const QString quoted = QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
        if (QFileInfo(path).size() > MaxLocalImageBytes)
            tooLarge += quoted + QLatin1Char(',');
        const QSize size = pictureSize(path);
        if (size.width() >= MaxLocalImageSide || size.height() >= MaxLocalImageSide)
            tooWide += quoted + QLatin1Char(',');
    }
    if (tooLarge.isEmpty() && tooWide.isEmpty())
        return true;
    // One message is shown, and file size takes precedence: if a.png is too heavy and b.png too
    // wide, only a.png is named. Each name was added with a trailing comma, so chop(1) removes the
    // last one; the chosen list is not empty here.
    const bool sizeFailed = !tooLarge.isEmpty();
    QString &names = sizeFailed ? tooLarge : tooWide;
    names.chop(1);
    ThemeMessageBox<1>::information(webView(), textById("ID_Information"),
                                    textById(sizeFailed
                                                     ? "ID_Homework_ImageCanNotExceed25M"
                                                     : "ID_Homework_HeightWidthCanNotExceed10000px")
                                            .arg(names),
                                    OrvMessageBox::Ok, OrvMessageBox::NoButton);
    return false;
}

// --- cloud disk ------------------------------------------------------------

void ExamBaseBridge::uploadImageByCloud(const QString &cbKey)
{
    useKey(cbKey);
    m_uploadType = 2;
    auto *picker = new CloudFileSelectBaseWidget(nullptr);
    picker->setFixedSize(668, 500);
    picker->insertTab(0,
                      picker->createWebView(picker, QLatin1String(CloudPickerPage),
                                            QStringLiteral("cloudDisk"), QString()),
                      textById("ID_Courseware"));
    auto *dialog = new OrvCustomNormalDialog(1, webView(), Qt::WindowFlags(), nullptr, false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setTitleText(textById("ID_CloudDisk_My"));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setCenterWidget(picker, true);
    if (OrvSettings::instance(QString())
                ->getSetting(QStringLiteral("webSubWidgetModal"), true)
                .toBool())
        dialog->setAttribute(Qt::WA_ShowModal);
    dialog->show();

    const QPointer<ExamBaseBridge> guard(this);
    const QPointer<OrvCustomNormalDialog> dialogGuard(dialog);
    connect(picker, &CloudFileSelectBaseWidget::clickBtnOk, this, [picker, guard, dialogGuard] {
        const QJsonDocument selection = QJsonDocument::fromJson(picker->params().toUtf8());
        // Each picked file gets its own detail request, so the replies arrive separately and each
        // one answers the page through finishUpload. Three pictures can mean three answers under
        // the key. Folders are skipped, and a selection that is not an array only closes the
        // dialog.
        if (selection.isArray()) {
            for (const QJsonValue &entry : selection.array()) {
                const QJsonObject file = entry.toObject();
                if (file.value(QStringLiteral("isFolder")).toBool())
                    continue;
                // The id is read as a 64-bit integer, as a double holds whole numbers exactly only
                // up to 2^53 and a larger id could turn into another file's.
                const std::optional<quint64> id
                        = JsonNumbers::read<quint64>(file, QLatin1String("id"));
                if (!id) {
                    qCInfo(lcWebBridge) << "picked file of no readable id left out";
                    continue;
                }
                const quint64 fileId = *id;
                OrvHttpManager::requestTransFileDetail(
                        fileId, 0, false, 0, 1, false, 0,
                        [guard, fileId](const ResponsePodPtr &reply) {
                            OrvHttpResponseParser::parseTransFileDetail(
                                    reply,
                                    [guard, fileId](quint64 replyId, const QString &path,
                                                    const QString &detail, int networkError,
                                                    int errorNo, const QString &errorString,
                                                    bool foul, const QString &replaceUrl) {
                                        if (guard)
                                            guard->onTransFileDetailFinished(
                                                    replyId, fileId, 0, path, detail, networkError,
                                                    errorNo, errorString, foul, replaceUrl);
                                    });
                        },
                        QSharedPointer<CommonPostParamPod>::create(
                                0, QPointer<QObject>(guard.data()), false, false));
            }
        }
        picker->close();
        // The dialog goes with its picker.
        if (dialogGuard)
            dialogGuard->close();
    });
}

void ExamBaseBridge::onTransFileDetailFinished(qulonglong fileId, qulonglong fileOwner,
                                               qulonglong ownerUid, QString path, QString detail,
                                               int networkError, int errorNo, QString errorString,
                                               bool bFoul, QString replaceUrl)
{
    Q_UNUSED(fileId)
    Q_UNUSED(fileOwner)
    Q_UNUSED(ownerUid)
    Q_UNUSED(errorString)
    closeAndDeleteQRCodeWidgetUi();
    // A failed reply reports and shows its own error without calling finishUpload. The other files
    // of the same selection are not affected, as they have their own replies.
    if (!isSuccess(networkError, errorNo)) {
        sendUploadTypeTrack(false);
        ThemeMessageBox<1>::information(
                webView(), textById("ID_Information"),
                WebProxyError::convertUploadHomeworkFileError(networkError, errorNo, QString()),
                OrvMessageBox::Ok, OrvMessageBox::NoButton);
        return;
    }
    // The addresses may lie one level deeper, under "output". That level is opened except for the
    // type "orv-eppt", whose object is used as it stands. A detail without "IMAGE" adds no result
    // for a file that is not foul.
    QJsonObject outputs = PageAnswer::objectOrEmpty(detail);
    if (outputs.value(QStringLiteral("orvFileType")).toString() != QLatin1String("orv-eppt")
        && outputs.contains(QStringLiteral("output")))
        outputs = outputs.value(QStringLiteral("output")).toObject();
    if (!bFoul) {
        if (outputs.contains(QStringLiteral("IMAGE"))) {
            m_currentResult.insert(QStringLiteral("from"), 1);
            m_currentResult.insert(QStringLiteral("imageUrl"),
                                   path
                                           + outputs.value(QStringLiteral("IMAGE"))
                                                     .toObject()
                                                     .value(QStringLiteral("midsize"))
                                                     .toString());
            m_uploadResults.append(m_currentResult);
        }
    } else {
        // For a foul file the replacement address is sent instead of the picture's own. It gets a
        // leading slash only if it has none: "a/b.png" becomes "/a/b.png", and "/a/b.png" stays.
        const QString address = replaceUrl.startsWith(QLatin1Char('/'))
                ? replaceUrl
                : QLatin1Char('/') + replaceUrl;
        m_currentResult.insert(QStringLiteral("from"), 1);
        m_currentResult.insert(QStringLiteral("imageUrl"), address);
        m_uploadResults.append(m_currentResult);
    }
    sendUploadTypeTrack(true);
    finishUpload();
}

// --- screenshot ------------------------------------------------------------

void ExamBaseBridge::uploadImageByCut(const QString &cbKey)
{
    Q_UNUSED(cbKey)
    m_uploadType = 3;
    // The key was already stored by questionImageUpload; the picture is answered under m_cbKey
    // once onGrabFinished has put it through the batch.
    onShot(false);
}

void ExamBaseBridge::uploadImageByCutHideWindow(const QString &cbKey)
{
    Q_UNUSED(cbKey)
    m_uploadType = 4;
    onShot(true);
}

// Hides the window if asked, waits, then starts the capture. A classroom minimizes its model's
// window, while elsewhere a signal asks for the hiding, and the restoring code must take the same
// branch. The delay gives the window time to leave the screen before it is captured.
void ExamBaseBridge::onShot(bool bHide)
{
    const bool inClassroom = m_fromType == WebSubWindowBridge::FromClassroom;
    if (bHide) {
        if (inClassroom) {
            if (const QPointer<Model> model = Model::getInstance())
                model->showMinimized();
        } else {
            emit ImSignalObject::instance()->hideImOnScreenshot(true);
        }
    }
    // With this as its context, the timer does not fire once the bridge is destroyed, so the
    // lambda can use its members.
    QTimer::singleShot(ShotDelayMs, this, [this, bHide, inClassroom] {
        PrScrnHelper &capture = PrScrnHelper::instance();
        if (capture.isCapturing()) {
            // This request gets no picture, so the window it hid comes back
            // now rather than never.
            if (bHide) {
                if (inClassroom) {
                    if (const QPointer<Model> model = Model::getInstance())
                        model->showNormal();
                } else {
                    emit ImSignalObject::instance()->hideImOnScreenshot(false);
                }
            }
            return;
        }
        // Pending events, repaints among them, are handled for at most 100 ms, so what lay behind
        // the hidden window can be drawn before the capture.
        QCoreApplication::processEvents(QEventLoop::AllEvents, ShotEventsMs);
        capture.start(QSize(2147483647, 2147483647), false, false, this,
                      SLOT(onGrabFinished(const QPixmap &)), false);
    });
}

void ExamBaseBridge::onGrabFinished(const QPixmap &pixmap)
{
    qCInfo(lcWebBridge) << "pixmap" << pixmap.size();
    // The window is brought back before the null check, so a capture that yields no picture does
    // not leave it hidden.
    if (m_fromType == WebSubWindowBridge::FromClassroom) {
        if (const QPointer<Model> model = Model::getInstance())
            model->showNormal();
    } else {
        emit ImSignalObject::instance()->hideImOnScreenshot(false);
    }
    if (pixmap.isNull())
        return;
    const QString path = saveTempImage(pixmap, QStringLiteral("jpg"));
    if (path.isEmpty()) {
        ThemeMessageBox<1>::information(webView(), textById("ID_Information"),
                                        textById("ID_SAVEFAILED"), OrvMessageBox::Ok,
                                        OrvMessageBox::NoButton);
        return;
    }
    startBatch({ path });
}
