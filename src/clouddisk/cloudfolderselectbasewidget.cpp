/*
 * Shows web pages as tabs in which the user chooses a folder. createWebView builds a view and its
 * bridge but only stores the page's path on the view; loadPage turns that path into an address and
 * loads it after the tab has become current. The page's answer comes back through the bridge to
 * selectFolder or cancel, which emit signalOk or signalCancel.
 */
#include "cloudfolderselectbasewidget.h"

#include "cloudfolderselectwebbridge.h"

#include "coreengine.h"
#include "orvutilsurl.h"
#include "orvwebview.h"

#include <QVariant>

namespace {

const char CurrentUrlProperty[] = "currentUrl";

// A lone tab is drawn 0 pixels high, so a picker of one page has no tab bar.
const char PickerStyle[]
        = "QTabWidget{background: #F2F2F2; border: none;}QTabWidget:pane{background: #FFFFFF; "
          "border: none;left:0px;}QTabWidget::tab-bar{alignment: left;subcontrol-position: left; "
          "top:0px;}QTabBar{background: #F2F2F2;}QTabWidget > QTabBar QToolButton{margin:0px; "
          "padding:0px;}QTabBar:tab{background: #F2F2F2;width: 108px; height: 31px; "
          "min-width:108px; min-height:31px;color: #7D7D7D; font-size: 12px; "
          "border: none;border-image:none;margin:0px; padding:0px;}QTabBar:tab:only-one{"
          "background: #F2F2F2;width: 108px; height: 0px; min-width:108px; min-height:0px;color: "
          "#7D7D7D; font-size: 12px; border: none;border-image:none;margin:0px; "
          "padding:0px;}QTabBar:tab:selected{background: #FFFFFF; color: #009265; margin:0px; "
          "padding:0px;}";

} // namespace

CloudFolderSelectBaseWidget::CloudFolderSelectBaseWidget(QWidget *parent)
    : QTabWidget(parent)
{
    setAutoFillBackground(true);
    setStyleSheet(QLatin1String(PickerStyle));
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
    // The bridge casts its Qt parent to the picker, so it belongs to parent and not to the view;
    // under any other parent the page's choice would be dropped without a word.
    auto *bridge = new CloudFolderSelectWebBridge(view, parent);
    view->registerObject(bridge, objName);
    view->setProperty(CurrentUrlProperty, url);
    return view;
}

void CloudFolderSelectBaseWidget::selectFolder(qlonglong folderId)
{
    // Stored before the signal, so that a slot connected directly already finds the new id.
    m_folderId = folderId;
    emit signalOk();
}

void CloudFolderSelectBaseWidget::cancel()
{
    emit signalCancel();
}

void CloudFolderSelectBaseWidget::loadPage(int index)
{
    // The cast also covers index -1, which currentChanged reports once the last tab is gone:
    // widget(-1) is null. A view that has an address is left alone, so coming back to a tab does
    // not reload its page.
    auto *view = qobject_cast<OrvWebView *>(widget(index));
    if (!view || !view->url().isEmpty())
        return;
    const QString address
            = OrvUtils::urlSplicing({ OrvEngine::CoreEngine::instance()->getWebBaseUrl(),
                                      view->property(CurrentUrlProperty).toString() });
    view->load(QUrl(address), QString());
}
