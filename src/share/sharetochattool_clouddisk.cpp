/*
 * Lets the user pick a cloud disk folder for a local file and starts the upload there, and closes
 * a screen capture once its image has been shared or saved. The capture handlers set m_topMost
 * around the call, and saveToCloudDisk reads it to decide whether its dialog stays above other
 * windows. A false result, such as a cancelled picker, skips both the end of the capture and the
 * popup.
 */
#include "share/sharetochattool.h"

#include "share/sharelogging_p.h"

#include "capture/prscrnhelper.h"
#include "cloudpicker/cloudfolderselectwidget.h"
#include "hub/textbyid.h"

#include "cosuploadpathprefixpod.h"
#include "orvcustomnormaldialog.h"
#include "savetoclouddiskwidget.h"
#include "simplemessagepopup.h"

#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

namespace {

// The object-storage token that uploads into the user's own cloud disk.
constexpr int UserDiskTokenFlag = 6;

} // namespace

bool ShareToChatTool::saveToCloudDisk(const QString &path, QWidget *parent)
{
    // exec() below runs an event loop in which the parent can be destroyed; this pointer then
    // reads null and the upload widget is made without a parent.
    const QPointer<QWidget> window(parent);
    auto *picker = new CloudFolderSelectWidget(CloudFolderSelectWidget::CloudDiskFolder, parent, 0);
    const QPointer<OrvCustomNormalDialog> dialog
            = new OrvCustomNormalDialog(true, 1, parent, Qt::WindowFlags(), nullptr);
    dialog->setTitleText(textById("ID_CloudDisk_My"));
    dialog->setCenterWidget(picker, true);
    const QPointer<CloudFolderSelectWidget> guard(picker);
    connect(picker, &CloudFolderSelectBaseWidget::signalOk, dialog, &QDialog::accept);
    connect(picker, &CloudFolderSelectBaseWidget::signalCancel, dialog, &QDialog::reject);
    if (m_topMost)
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);

    const bool accepted = dialog->exec() == QDialog::Accepted && guard;
    // Read the folder before the picker is released below. A rejected dialog, or a picker
    // destroyed during exec(), gives 0 and a false return.
    const qlonglong folderId = accepted ? guard->folderId() : 0;
    // If the picker belongs to the dialog, it dies in the delete below and Qt drops the pending
    // deleteLater event with it.
    if (guard)
        guard->deleteLater();
    delete dialog.data();
    if (!accepted)
        return false;

    const QPointer<SaveToCloudDiskWidget> uploads = new SaveToCloudDiskWidget(window);
    m_saveToCloudWidget = uploads;
    // Each widget releases itself when its own upload is done; a later
    // save's widget, current meanwhile, stays until its upload is done too.
    connect(uploads, &SaveToCloudDiskWidget::saveToCloudDiskSucess, this, [this, uploads] {
        if (!uploads)
            return;
        if (m_saveToCloudWidget == uploads)
            m_saveToCloudWidget.clear();
        uploads->deleteLater();
    });
    uploads->addUploadItem(
            path, quint64(folderId),
            QSharedPointer<CosUploadPathPrefixPod>::create(QStringLiteral("00"), UserDiskTokenFlag,
                                                           false, QString(), QString(), QString()),
            true);
    return true;
}

void ShareToChatTool::onCaptureShareToChat(const QString &path, QWidget *parent)
{
    // The picker opens above the capture.
    m_topMost = true;
    if (shareLocalImageFile(path, parent)) {
        PrScrnHelper::instance().cancelCapture();
        SimpleMessagePopup::popupSimpleMessage(textById("ID_ShareSucc"), nullptr, 0);
    }
    m_topMost = false;
}

void ShareToChatTool::onCaptureSaveToCloud(const QString &path, QWidget *parent)
{
    // Set before the call because saveToCloudDisk reads the flag while it builds its dialog.
    m_topMost = true;
    if (saveToCloudDisk(path, parent)) {
        PrScrnHelper::instance().cancelCapture();
        SimpleMessagePopup::popupSimpleMessage(textById("ID_SaveSuccessfully"), nullptr, 0);
    }
    m_topMost = false;
}
