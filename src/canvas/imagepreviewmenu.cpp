/*
 * Shows a right-click menu for one picture, handed over either as a file path or as a pixmap, with
 * the entries chosen by the kind of view that asks. Both public calls store the picture, its ids
 * and its type in members and end in ShowMenu; the entry handlers take no arguments and read those
 * members, so the members must be set before the menu runs. Copying for views other than canvases
 * and acting on a QR code happen here, while the remaining entries are signals to the view.
 */
#include "canvas/imagepreviewmenu.h"

#include "canvas/canvaslogging_p.h"
#include "canvas/imagefiles_p.h"
#include "canvas/qrcodescan_p.h"
#include "filenames/privatefiles_p.h"
#include "hub/imsignalobject.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"

#include "orvmenuex.h"
#include "orvsettings.h"
#include "orvutilsfiles.h"
#include "orvutilsimage.h"
#include "orvutilslinks.h"
#include "orvutilsmessagebox.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

namespace {

// CLOUD_FILE_SHARED gets the same menu entries as CANVAS but is left out here, so its pictures are
// copied by onMenuActionCopy itself and not through doCopy.
bool isCanvas(ImagePreviewMenu::PARENT_TYPE type)
{
    return type == ImagePreviewMenu::CANVAS || type == ImagePreviewMenu::CANVAS_DELETABLE
            || type == ImagePreviewMenu::CANVAS_LOCAL;
}

// The desktop's handler gets only web links: a code can carry any scheme
// (file:, smb:, a program's own), and what a scanned picture says is not
// the user's choice of what to open.
bool isWebLink(const QUrl &url)
{
    // An address without a scheme gives an empty string here and is refused;
    // onMenuActionIdentifyQRCode then shows it as text.
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

// The entry texts are looked up once, so a menu object keeps them for its whole life. A parent
// that is no widget leaves m_parentWidget null, and the message boxes then get no parent.
ImagePreviewMenu::ImagePreviewMenu(QObject *parent)
    : QObject(parent)
    , m_parentWidget(qobject_cast<QWidget *>(parent))
    , m_copyText(textById("ID_Copy"))
    , m_saveAsText(textById("ID_SAVE_SaveAs"))
    , m_transmitText(textById("ID_imagepreviewmenu_Transmit"))
    , m_saveToCloudText(textById("ID_imagepreviewmenu_SaveToCloud"))
    , m_identifyQRCodeText(textById("ID_imagepreviewmenu_IdentifyQRCode"))
    , m_editText(textById("ID_Edit"))
    , m_deleteText(textById("ID_Delete"))
{ }

ImagePreviewMenu::~ImagePreviewMenu() = default;

void ImagePreviewMenu::ShowMenuByPath(QString imgPath, const QPoint &pos, PARENT_TYPE type,
                                      quint64 shareId, quint64 shareUid)
{
    qCInfo(lcCanvas).noquote() << "imgPath:" << imgPath << " type:" << int(type);
    // Tells the handlers whether m_imagePath or m_pixmap belongs to this showing; the other one
    // may still hold an earlier picture.
    m_isPath = true;
    m_imagePath = std::move(imgPath);
    m_shareId = shareId;
    m_shareUid = shareUid;
    ShowMenu(pos, type);
}

void ImagePreviewMenu::ShowMenuByPixmap(const QPixmap &pixmap, const QPoint &pos, PARENT_TYPE type,
                                        quint64 shareId, quint64 shareUid, const QString &text)
{
    m_isPath = false;
    m_pixmap = pixmap;
    m_shareId = shareId;
    m_shareUid = shareUid;
    m_extraText = text;
    ShowMenu(pos, type);
}

void ImagePreviewMenu::ShowMenu(const QPoint &pos, PARENT_TYPE type)
{
    // Kept for onMenuActionCopy, which runs from the menu and chooses its way of copying by this
    // type.
    m_parentType = type;
    if (m_imagePath.isEmpty() && m_pixmap.isNull())
        return;

    OrvMenuEx menu(false);
    // Drops withheld entries at this one place, so the cases below can list what each type offers
    // without testing the flags.
    const auto add = [this, &menu](MenuEntry entry, const QString &text,
                                   void (ImagePreviewMenu::*slot)()) {
        if (!m_withheld.testFlag(entry))
            menu.addAction(text, this, slot);
    };
    switch (type) {
    case CHAT_IMAGE:
    case CLOUD_FILE:
    case NOTE_IMAGE:
        add(CopyEntry, m_copyText, &ImagePreviewMenu::onMenuActionCopy);
        add(SaveAsEntry, m_saveAsText, &ImagePreviewMenu::onMenuActionSave);
        add(TransmitEntry, m_transmitText, &ImagePreviewMenu::onMenuActionTransmit);
        // The flag is tested before the search although add tests it again: isHaveQRCode may have
        // to wait for a scan, which a withheld entry should not cost. The call also fills
        // m_qrCodeText, which the entry's handler needs.
        if (!m_withheld.testFlag(IdentifyQRCodeEntry) && isHaveQRCode()) {
            add(IdentifyQRCodeEntry, m_identifyQRCodeText,
                &ImagePreviewMenu::onMenuActionIdentifyQRCode);
        }
        add(EditEntry, m_editText, &ImagePreviewMenu::onMenuActionEdit);
        break;
    case CANVAS:
    case CANVAS_LOCAL:
    case CLOUD_FILE_SHARED:
        add(CopyEntry, m_copyText, &ImagePreviewMenu::onMenuActionCopy);
        add(SaveAsEntry, m_saveAsText, &ImagePreviewMenu::onMenuActionSave);
        add(TransmitEntry, m_transmitText, &ImagePreviewMenu::onMenuActionTransmit);
        break;
    case CANVAS_DELETABLE:
        add(CopyEntry, m_copyText, &ImagePreviewMenu::onMenuActionCopy);
        add(SaveAsEntry, m_saveAsText, &ImagePreviewMenu::onMenuActionSave);
        add(TransmitEntry, m_transmitText, &ImagePreviewMenu::onMenuActionTransmit);
        add(EditEntry, m_editText, &ImagePreviewMenu::onMenuActionEdit);
        add(DeleteEntry, m_deleteText, &ImagePreviewMenu::onMenuActionDelete);
        break;
    case SCHEDULE_IMAGE:
        add(CopyEntry, m_copyText, &ImagePreviewMenu::onMenuActionCopy);
        add(SaveAsEntry, m_saveAsText, &ImagePreviewMenu::onMenuActionSave);
        add(SaveToCloudEntry, m_saveToCloudText, &ImagePreviewMenu::onMenuActionSaveToCloud);
        add(EditEntry, m_editText, &ImagePreviewMenu::onMenuActionEdit);
        break;
    }
    // Withheld entries can leave nothing to show: CANVAS offers only 0x01, 0x02 and 0x04, so
    // withholding 0x07 empties its menu, and no bare popup appears.
    if (menu.actions().isEmpty())
        return;
    menu.exec(pos);
}

bool ImagePreviewMenu::isHaveQRCode()
{
    // The views start the search when they show a picture; here it is
    // only awaited, and a picture is never searched twice.
    QrCodeScan &scan = QrCodeScan::instance();
    // The result is kept because the handler uses it without scanning again. An empty text stands
    // for no code found.
    m_qrCodeText = m_isPath ? scan.text(m_imagePath) : scan.text(m_pixmap);
    return !m_qrCodeText.isEmpty();
}

void ImagePreviewMenu::onMenuActionCopy()
{
    if (isCanvas(m_parentType)) {
        Q_EMIT doCopy();
        return;
    }

    // The name is fixed, so each copy reuses this one file, and files do not pile up with every
    // copy.
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation)
            + QStringLiteral("/veltra_tempimg_forcopy.png");
    // Every user can write in the temporary folder: the file is made anew
    // for the user alone, never through a link left in its place.
    QImage image;
    bool written = false;
    if (m_isPath) {
        image = OrvUtils::loadFromPath(m_imagePath).toImage();
        // A byte copy: the pasted file is the original, whatever its format.
        written = PrivateFiles::copyOwnerOnly(m_imagePath, temp);
        // The file was already copied byte for byte, so the tag reaches only the image placed on
        // the clipboard.
        ImageFiles::tagUntaggedAsSRgb(image);
    } else {
        image = m_pixmap.toImage();
        // Here the tag must come before the write, because the PNG is encoded from this image.
        ImageFiles::tagUntaggedAsSRgb(image);
        written = PrivateFiles::writeOwnerOnly(temp, image, "png", 100);
    }

    // No delete is needed: the clipboard takes ownership in setMimeData below.
    auto *data = new QMimeData;
    // A file that is not this copy's (another user's, left where it goes)
    // is not offered: pasting would paste that.
    if (written)
        data->setUrls({ QUrl::fromLocalFile(temp) });
    // Set whether or not the file could be written, so programs that accept pictures can still
    // paste when no file is offered.
    data->setImageData(image);
    // Only these two types add the rich data with the share ids; m_extraText goes along for
    // CLOUD_FILE alone.
    if (m_parentType == CHAT_IMAGE)
        OrvUtils::writeRichImageToMimeData(data, m_shareId, m_shareUid, 1, QString(), false);
    else if (m_parentType == CLOUD_FILE)
        OrvUtils::writeRichImageToMimeData(data, m_shareId, m_shareUid, 2, m_extraText, false);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void ImagePreviewMenu::onMenuActionSave()
{
    Q_EMIT doSave();
}

void ImagePreviewMenu::onMenuActionTransmit()
{
    Q_EMIT doShare();
}

void ImagePreviewMenu::onMenuActionEdit()
{
    Q_EMIT doEdit();
}

void ImagePreviewMenu::onMenuActionDelete()
{
    Q_EMIT doDelete();
}

void ImagePreviewMenu::onMenuActionSaveToCloud()
{
    Q_EMIT signal_saveToCloud();
}

void ImagePreviewMenu::onMenuActionIdentifyQRCode()
{
    // The first match wins: class, then course, then user key, then web link, each ending the
    // method. A class address is usually a web link as well, so testing isWebLink earlier would
    // send it to the browser. Text that is no address, or whose scheme is not http or https, falls
    // through to the message box.
    const QString text = m_qrCodeText;
    if (OrvUtils::stringIsUrl(text)) {
        const QUrl url(text, QUrl::TolerantMode);
        const QString sn = OrvUtils::getSnFromUrl(url);
        const QString courseId = OrvUtils::getCourseIDFromUrl(url);
        const QString userKey = OrvUtils::getUserSecretKeyFromText(text);
        ImSignalObject *hub = ImSignalObject::instance();
        if (!sn.isEmpty()) {
            qCInfo(lcCanvas).noquote() << "clipboard has class sn:" << sn;
            Q_EMIT hub->menuSearchOpenClass(sn, false);
            return;
        }
        if (!courseId.isEmpty()) {
            qCInfo(lcCanvas).noquote() << "clipboard has cid:" << courseId;
            Q_EMIT hub->menuSearchOpenCourse(courseId);
            return;
        }
        if (!userKey.isEmpty()) {
            // Unlike the two ids above, the key itself is left out of the log.
            qCInfo(lcCanvas) << "clipboard has userSecretKey:";
            Q_EMIT hub->menuAddContacts(QString(), QString());
            Q_EMIT hub->menuSearchUserBySecretKey(userKey);
            return;
        }
        if (isWebLink(url)) {
            QDesktopServices::openUrl(url);
            return;
        }
        qCInfo(lcCanvas).noquote()
                << "QR code link shown, not opened; its scheme is" << url.scheme();
    }
    showInformation(text);
}

void ImagePreviewMenu::onSaveImage(QString fileName)
{
    // errorText is filled by the check and shown as it is; nothing is stored or copied in that
    // case.
    QString errorText;
    if (!OrvUtils::folderIsWriteable(fileName, errorText)) {
        showInformation(errorText);
        return;
    }
    // Remembered before the copy, so the chosen place is kept even if the copy then fails.
    OrvSettings::instance(QString())->setSaveAsFilesPath(fileName);
    if (!ImageFiles::replaceWithCopy(m_imagePath, fileName))
        showInformation(textById("ID_SaveImage_Failed"));
}

void ImagePreviewMenu::showInformation(const QString &text)
{
    ThemeMessageBox<1>::information(m_parentWidget,
                                    OrvUtils::getMessageBoxTitle(QMessageBox::Information), text,
                                    OrvMessageBox::Ok, OrvMessageBox::NoButton);
}
