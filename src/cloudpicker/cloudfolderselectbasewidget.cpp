/*
 * Shows web pages as tabs in which the user chooses a folder. createWebView leaves the path on the
 * view as a property, and the shared CloudPickerPages::loadPage reads it after the tab has become
 * current. The bridge brings the page's answer to selectFolder or cancel, each of which ends in a
 * signal.
 */
#include "cloudfolderselectbasewidget.h"

#include "cloudfolderselectwebbridge.h"
#include "cloudpickerpages_p.h"

#include "orvwebview.h"

#include <QVariant>

CloudFolderSelectBaseWidget::CloudFolderSelectBaseWidget(QWidget *parent)
    : QTabWidget(parent)
{
    setAutoFillBackground(true);
    setStyleSheet(CloudPickerPages::tabStyleSheet());
    // Queued: the first tab becomes current while the subclass is still
    // building it, and its page loads once control is back in the loop.
    connect(this, &QTabWidget::currentChanged, this, &CloudFolderSelectBaseWidget::loadPage,
            Qt::QueuedConnection);
}

CloudFolderSelectBaseWidget::~CloudFolderSelectBaseWidget() = default;

OrvWebView *CloudFolderSelectBaseWidget::createWebView(QWidget *parent, QString url,
                                                       const QString &objName)
{
    auto *view = new OrvWebView(parent);
    view->setTheme(OrvWebView::Light);
    auto *bridge = new CloudFolderSelectWebBridge(view, parent);
    view->registerObject(bridge, objName);
    view->setProperty(CloudPickerPages::CurrentUrlProperty, url);
    return view;
}

void CloudFolderSelectBaseWidget::selectFolder(qlonglong folderId)
{
    // Stored before the signal, so that folderId() is already up to date in a directly connected
    // slot.
    m_folderId = folderId;
    emit signalOk();
}

void CloudFolderSelectBaseWidget::cancel()
{
    emit signalCancel();
}

void CloudFolderSelectBaseWidget::loadPage(int index)
{
    CloudPickerPages::loadPage(this, index);
}
