/*
 * Carries out the picture editor's commands on the viewer and its painter. Tool commands build a
 * board tool and pass it through setTool, while exports first write the edited picture with
 * saveTempImage and then work from that file. A capture started by shot ends in onShotFinished or
 * onShotCanceled, which go back to the last selection tool and show hidden windows again. Several
 * methods run modal dialogs with their own event loops, so they hold QPointers and check that this
 * object survived before going on.
 */
#include "editor/edittool.h"

#include "canvas/erasermenu.h"
#include "canvas/imageviewer.h"
#include "cloudpicker/cloudfolderselectwidget.h"
#include "editor/editorlogging_p.h"
#include "editor/editoroutputs_p.h"
#include "hub/imsignalobject.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"
#include "share/sharetochattool.h"

#include "boardtooleraser.h"
#include "boardtoolpen.h"
#include "boardtooltext.h"
#include "fontboxinim.h"
#include "orvcustomnormaldialog.h"
#include "orvhttpmanager.h"
#include "orvpainter.h"
#include "orvsettings.h"
#include "orvtrack.h"
#include "orvutilsfiles.h"
#include "orvutilsimage.h"
#include "orvutilsmessagebox.h"
#include "savetoclouddiskwidget.h"
#include "simplemessagepopup.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QSaveFile>
#include <QThread>
#include <QUrl>

EditTool::EditTool(QWidget *window, ImageViewer *viewer)
    : m_window(window)
    , m_viewer(viewer)
    , m_outputs(std::make_unique<EditorOutputs>())
{
    // Queued, so the tool is not switched while the viewer is still inside the code that emitted
    // the signal.
    connect(viewer, &ImageViewer::signalShotFinished, this, &EditTool::onShotFinished,
            Qt::QueuedConnection);
    connect(viewer, &ImageViewer::signalShotCanceled, this, &EditTool::onShotCanceled,
            Qt::QueuedConnection);
}

// Defined here because the header only forward-declares EditorOutputs, and unique_ptr needs the
// complete type to delete it.
EditTool::~EditTool() = default;

void EditTool::setImageName(const QString &name)
{
    m_imageName = name;
}

void EditTool::setPenBox(FontBoxInIm *box)
{
    m_penBox = box;
}

void EditTool::setEraserMenu(EraserMenu *menu)
{
    m_eraserMenu = menu;
}

void EditTool::setTextBox(FontBoxInIm *box)
{
    m_textBox = box;
}

void EditTool::setShotMenu(QWidget *menu)
{
    m_shotMenu = menu;
}

void EditTool::setSelectMenu(QWidget *menu)
{
    m_selectMenu = menu;
}

// Callers pass temporaries, so the pointer given to the painter is valid only during this call.
// Without a painter the tool change is dropped silently.
void EditTool::setTool(const BoardToolBase &tool)
{
    if (OrvPainterBase::OrvPainter *painter = m_viewer->getPainter())
        painter->setCurrentTool(&tool, false, false);
}

// Returns to whichever selection mode was used last, frame selection at first. Captures and
// inserted pictures end here.
void EditTool::selectTool()
{
    if (m_frameSelect)
        frameSelect();
    else
        freeSelect();
}

void EditTool::frameSelect()
{
    // Remembered for selectTool, so that a later automatic return picks this mode again.
    m_frameSelect = true;
    if (m_selectMenu)
        m_selectMenu->hide();
    setTool(BoardToolBase(Board::SelectMode));
}

void EditTool::freeSelect()
{
    m_frameSelect = false;
    if (m_selectMenu)
        m_selectMenu->hide();
    setTool(BoardToolBase(Board::LassoSelectMode));
}

void EditTool::penTool(FontBoxInIm *box)
{
    m_penBox = box;
    if (!box)
        return;
    setTool(BoardToolPen(ShapeType(box->getSelectedShape()), box->getSelectedSize(),
                         box->getSelectedColor(), LineStyle(box->getLineStyle())));
}

void EditTool::eraserTool(EraserMenu *menu)
{
    if (menu)
        setTool(BoardToolEraser(menu->getEraserType()));
}

void EditTool::eraserTypeChanged(EraserType type)
{
    setTool(BoardToolEraser(type));
}

void EditTool::textTool(FontBoxInIm *box)
{
    m_textBox = box;
    if (box)
        setTool(BoardToolText(box->getSelectedSize(), box->getSelectedColor()));
}

// Applies the text tool again with the size and colour the box shows now. This also makes text the
// current tool if another one was active. Nothing happens once the box has been destroyed, because
// the QPointer is then null.
void EditTool::textFontSizeChanged()
{
    textTool(m_textBox);
}

void EditTool::deleteSelected()
{
    if (OrvPainterBase::OrvPainter *painter = m_viewer->getPainter())
        painter->removeSelected();
}

// Only starts the capture and returns; the outcome arrives later through the viewer's two shot
// signals.
void EditTool::shot()
{
    OrvPainterBase::OrvPainter *painter = m_viewer->getPainter();
    if (!painter)
        return;
    painter->setCutPictureMode(true);
    painter->setCutPictureOption(false);
}

void EditTool::menuShot()
{
    if (m_shotMenu)
        m_shotMenu->hide();
    shot();
}

// Takes this window and the messaging windows off the screen before capturing, so that they do not
// cover what is to be captured. m_hiddenForCapture tells onShotFinished that both have to come
// back. The hiding and the pause must precede shot, and the pause blocks the GUI thread.
void EditTool::menuShotWithHide()
{
    m_hiddenForCapture = true;
    if (m_shotMenu)
        m_shotMenu->hide();
    m_window->hide();
    Q_EMIT ImSignalObject::instance()->hideImOnScreenshot(true);
    // The messaging windows need a moment to leave the screen before it is
    // grabbed.
    QThread::msleep(200);
    shot();
}

void EditTool::onShotFinished()
{
    // Set before selectTool, as in loadImage, so that the tracker has the flag when the tool
    // changes.
    OrvTrack::instance()->setAutoSelectTool(true);
    selectTool();
    if (m_hiddenForCapture) {
        // Cleared before anything is shown, so an ordinary capture later on does not try to
        // restore windows again.
        m_hiddenForCapture = false;
        Q_EMIT ImSignalObject::instance()->hideImOnScreenshot(false);
        m_window->show();
    }
}

void EditTool::onShotCanceled()
{
    // A cancelled capture needs the same clean-up: hidden windows must return and the selection
    // tool must be restored.
    onShotFinished();
}

// False when there is no painter, so rotate then goes ahead without asking.
bool EditTool::hasPainterContent()
{
    OrvPainterBase::OrvPainter *painter = m_viewer->getPainter();
    return painter && painter->hasContent();
}

void EditTool::rotate()
{
    // Rotating discards the annotations, so the user is asked first, but only if there are some to
    // lose.
    if (hasPainterContent()) {
        const QPointer<EditTool> self(this);
        const auto answer = ThemeMessageBox<1>::question(
                m_window, textById("ID_Information"), textById("ID_HomeworkImagePreview_EditsLost"),
                OrvMessageBox::Yes | OrvMessageBox::No, OrvMessageBox::Yes);
        // The box runs its own loop; the editor may be gone after it.
        if (!self || answer != OrvMessageBox::Yes)
            return;
    }
    // Annotations are removed before the picture turns, and the fit is computed last, because the
    // scale that suited the picture before need not suit it afterwards.
    m_viewer->clearOrvPainter();
    m_viewer->rotateImage(false);
    m_viewer->adjustImageToViewerSize();
}

void EditTool::loadImage()
{
    const QString folder = OrvSettings::instance()->getUploadFilesPath();
    auto *dialog = new QFileDialog(m_window, QString(), QString(), QString());
    dialog->setWindowTitle(textById("ID_SelectImage"));
    dialog->setDirectory(folder);
    dialog->setNameFilter(textById("ID_ImageFiles") + QStringLiteral("(*.png *.jpg *.jpeg)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setViewMode(QFileDialog::Detail);
    // Two guards for two lifetimes: the dialog is a child of the window and may vanish with it,
    // and this object may go as well. The chosen files are read before the dialog is deleted, and
    // deleting through a null guard does nothing.
    const QPointer<EditTool> self(this);
    const QPointer<QFileDialog> guard(dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QStringList files = guard ? guard->selectedFiles() : QStringList();
    delete guard.data();
    if (!self || !accepted || files.isEmpty())
        return;

    const QString path = files.first();
    // Stored before the picture is loaded, so the choice is remembered even if the file turns out
    // to be unreadable.
    OrvSettings::instance()->setUploadFilesPath(path);
    QPixmap picture = OrvUtils::loadFromPath(path);
    OrvPainterBase::OrvPainter *painter = m_viewer->getPainter();
    if (picture.isNull() || !painter) {
        qCWarning(lcEditor) << "no picture in" << path;
        return;
    }
    // Fitted by its aspect into at most 400 x 400 (less in a small viewer),
    // never enlarged.
    const QSize bounds(qMin(m_viewer->width(), 400), qMin(m_viewer->height(), 400));
    // With bounds of 400 x 400, a 1600 x 900 picture becomes 400 x 225, while a 300 x 200 one is
    // inserted as it is. In a viewer 350 wide and 500 high the bounds are 350 x 400, and a 700 x
    // 400 picture becomes 350 x 200.
    if (picture.width() > bounds.width() || picture.height() > bounds.height())
        picture = picture.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter->insertPicture(picture, 0, QString(), true);
    OrvTrack::instance()->setAutoSelectTool(true);
    selectTool();
}

// All exports start here. Each call asks for a new path, so the files of earlier exports stay
// untouched.
QString EditTool::saveTempImage()
{
    const QString path = m_outputs->nextPath(m_imageName);
    // Recorded before the write is tried, so temporaryFile() names the latest attempt, which may
    // be empty or unwritten. Callers that need a finished file must use the return value.
    m_tempFile = path;
    if (path.isEmpty() || !m_viewer->saveImage(path)) {
        qCWarning(lcEditor) << "cannot write the edited picture to" << path;
        return QString();
    }
    return path;
}

void EditTool::copyImage()
{
    const QString path = saveTempImage();
    if (path.isEmpty())
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setImage(QImage(path));
    auto *mime = new QMimeData;
    // The clipboard offers both a file and an image, so the receiving program can take either. The
    // URL refers to the private file, so pasting it as a file works only while that file exists.
    mime->setUrls({ QUrl::fromLocalFile(path) });
    mime->setImageData(QImage(path));
    // The clipboard takes ownership of mime here, so it must not be deleted or used afterwards.
    clipboard->setMimeData(mime);
}

void EditTool::share()
{
    const QString path = saveTempImage();
    if (!path.isEmpty())
        ShareToChatTool::instance()->shareLocalImageFile(path, m_window);
}

void EditTool::saveAs()
{
    const QString folder = OrvSettings::instance()->getSaveAsFilesPath();
    // All three parts are filled in by a single arg call, so a percent sign in the folder's name
    // is not taken for a place marker. The suggested name has no suffix.
    const QString name
            = QStringLiteral("%1/%2_%3")
                      .arg(folder, QStringLiteral("Veltra"),
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    auto *dialog = new QFileDialog(m_window, textById("ID_SaveImageAs"), name,
                                   textById("ID_ImageFiles_JpgPngJpegBmp"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open returns at once and the dialog deletes itself when closed. The slot is matched by its
    // text at run time, so renaming onSaveImage or changing its parameter would still compile but
    // break saving.
    dialog->open(this, SLOT(onSaveImage(QString)));
}

void EditTool::onSaveImage(QString fileName)
{
    // The picture is written right away, so what gets saved is its state when the name was chosen.
    // A failed write gives an empty path, which saveFinally reports.
    const QString written = saveTempImage();
    // Runs once the dialog's signal has returned, and never for a deleted
    // editor.
    QMetaObject::invokeMethod(
            this, [this, fileName, written] { saveFinally(fileName, written); },
            Qt::QueuedConnection);
}

namespace {

// The format written for the suffix the user typed, or null to keep the
// picture's own.
const char *formatForSuffix(const QString &fileName)
{
    // Only the part after the last dot counts, in any letter case: "photo.JPEG" gives jpg and
    // "a.b.PNG" gives png, while "scan.gif" or a name without a suffix gives null.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return "jpg";
    if (suffix == QLatin1String("png"))
        return "png";
    if (suffix == QLatin1String("bmp"))
        return "bmp";
    return nullptr;
}

// Writes the picture at from to fileName in a new file that replaces the
// old one only once it is complete.
bool writeReplacing(const QString &from, const QString &fileName)
{
    // Only commit puts the new content in place of the target. Each earlier return therefore
    // leaves an existing file as it was.
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (const char *format = formatForSuffix(fileName)) {
        // With a known suffix the picture is decoded and encoded anew, so the content matches the
        // name the user typed. Otherwise the bytes are copied unchanged.
        QImageWriter writer(&out, format);
        if (!writer.write(QImageReader(from).read())) {
            out.cancelWriting();
            return false;
        }
    } else {
        QFile in(from);
        // A short write counts as a failure too, hence the comparison with the full size.
        if (!in.open(QIODevice::ReadOnly) || out.write(in.readAll()) != in.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

} // namespace

void EditTool::saveFinally(const QString &fileName, const QString &written)
{
    QString error;
    const QString title = OrvUtils::getMessageBoxTitle(QMessageBox::Information);
    // On refusal folderIsWriteable supplies the message in error. The box runs its own loop, but
    // the method returns straight after it without touching a member.
    if (!OrvUtils::folderIsWriteable(fileName, error)) {
        ThemeMessageBox<0>::information(m_window, title, error, OrvMessageBox::Ok,
                                        OrvMessageBox::NoButton);
        return;
    }
    OrvSettings::instance()->setSaveAsFilesPath(fileName);
    // A missing temporary picture and a failed write both end in the same message, which names the
    // target folder.
    if (written.isEmpty() || !writeReplacing(written, fileName)) {
        qCWarning(lcEditor) << "cannot save the edited picture as" << fileName;
        error = qtTrId("ID_FolderIsNotWriteable")
                        .arg(QDir::toNativeSeparators(QFileInfo(fileName).absolutePath()));
        ThemeMessageBox<0>::information(m_window, title, error, OrvMessageBox::Ok,
                                        OrvMessageBox::NoButton);
        return;
    }
    SimpleMessagePopup::popupSimpleMessage(textById("ID_SaveSuccessfully"), m_window, 0);
    Q_EMIT saveSuccess();
}

void EditTool::saveToCloud()
{
    const QPointer<EditTool> self(this);
    auto *picker
            = new CloudFolderSelectWidget(CloudFolderSelectWidget::CloudDiskFolder, m_window, 0);
    // On the heap: the editor window may go while the dialog runs, and
    // takes the dialog with it.
    const QPointer<OrvCustomNormalDialog> dialog
            = new OrvCustomNormalDialog(1, m_window, Qt::WindowFlags(), nullptr, false);
    dialog->setTitleText(textById("ID_CloudDisk_My"));
    dialog->setCenterWidget(picker, true);
    connect(picker, &CloudFolderSelectWidget::signalOk, dialog, &QDialog::accept);
    connect(picker, &CloudFolderSelectWidget::signalCancel, dialog, &QDialog::reject);
    const QPointer<CloudFolderSelectWidget> pickerGuard(picker);
    // The folder id lives in the picker inside the dialog, so it has to be read before the dialog
    // is deleted. An accepted dialog whose picker is gone counts as not picked.
    const bool picked = dialog->exec() == QDialog::Accepted && pickerGuard;
    const quint64 folderId = picked ? quint64(pickerGuard->folderId()) : 0;
    delete dialog.data();
    if (!self || !picked)
        return;

    // Written only after a folder was chosen, so cancelling leaves no file behind.
    const QString path = saveTempImage();
    if (path.isEmpty())
        return;
    auto *upload = new SaveToCloudDiskWidget(m_window);
    m_uploadWidget = upload;
    // Connected before the upload is added, so its success cannot be missed. The widget is
    // emitting this signal when the lambda runs, so it is removed with deleteLater and not deleted
    // directly.
    connect(upload, &SaveToCloudDiskWidget::saveToCloudDiskSucess, this,
            [this, upload](quint64 fileId) {
                upload->deleteLater();
                onUploaded(fileId);
            });
    upload->addUploadItem(path, folderId,
                          QSharedPointer<CosUploadPathPrefixPod>::create(
                                  QStringLiteral("00"), 6, false, QString(), QString(), QString()),
                          true);
}

void EditTool::onUploaded(quint64 fileId)
{
    SimpleMessagePopup::popupSimpleMessage(textById("ID_SaveSuccessfully"), m_window, 0);
    Q_EMIT saveSuccess();
    // Must be set before addRecentOpen, which takes the id from this member.
    m_uploadedFileId = fileId;
    addRecentOpen();
}

void EditTool::addRecentOpen()
{
    // Copied so that the reply handler needs nothing from this object and logs the right id even
    // if another upload has finished meanwhile.
    const quint64 fileId = m_uploadedFileId;
    OrvHttpManager::requestAddRecntOpen(
            false, fileId, 1, 1, false, 0, 0, 0,
            [fileId](QSharedPointer<ResponsePod> reply) {
                // Here an error number of 1 means success. A missing reply is logged as number 0
                // with an empty body.
                if (reply && reply->isOk() && reply->pareseErrorNo() == 1) {
                    qCInfo(lcEditor) << "/api/user/addRecentOpen : sucess referenceID" << fileId;
                } else {
                    qCInfo(lcEditor) << "/api/user/addRecentOpen : error"
                                     << (reply ? reply->pareseErrorNo() : 0) << "referenceID"
                                     << fileId << (reply ? reply->body : QByteArray());
                }
                // Sent on failure too, since the upload itself has already succeeded.
                Q_EMIT ImSignalObject::instance()->signalRefreshCloudDisk();
            },
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this), false, false),
            0);
}
