/*
 * Shows web pages as tabs in which the user picks files. createWebView leaves the path and the
 * query on the view as properties, and the shared CloudPickerPages::loadPage joins them once the
 * tab is current. The page's answer travels through the bridge to selectFile, which keeps it and
 * emits clickBtnOk.
 */
#include "cloudfileselectbasewidget.h"

#include "cloudfileselectwebbridge.h"
#include "cloudpickerpages_p.h"

#include "orvwebview.h"

#include <QVariant>

CloudFileSelectBaseWidget::CloudFileSelectBaseWidget(QWidget *parent)
    : QTabWidget(parent)
{
    setAutoFillBackground(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(2);
    // Carried over from the present policy, because a newly made QSizePolicy starts without
    // height-for-width.
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    setToolTipDuration(-1);
    setStyleSheet(CloudPickerPages::tabStyleSheet());
    // Queued: the first tab becomes current while the caller is still
    // building it, and its page loads once control is back in the loop.
    connect(this, &QTabWidget::currentChanged, this, &CloudFileSelectBaseWidget::loadPage,
            Qt::QueuedConnection);
}

CloudFileSelectBaseWidget::~CloudFileSelectBaseWidget() = default;

OrvWebView *CloudFileSelectBaseWidget::createWebView(QWidget *parent, QString url,
                                                     const QString &objName,
                                                     const QString &customQuery)
{
    auto *view = new OrvWebView(parent);
    view->setTheme(OrvWebView::Light);
    // Owned by parent, which the bridge casts to the picker when the page reports a selection.
    auto *bridge = new CloudFileSelectWebBridge(view, parent);
    view->registerObject(bridge, objName);
    view->setProperty(CloudPickerPages::CurrentUrlProperty, url);
    view->setProperty(CloudPickerPages::CustomQueryProperty, customQuery);
    return view;
}

void CloudFileSelectBaseWidget::selectFile(const QString &params)
{
    // Stored before the signal: CloudFileSelectTabBaseWidget reads params() inside its slot.
    m_params = params;
    emit clickBtnOk();
}

void CloudFileSelectBaseWidget::loadPage(int index)
{
    CloudPickerPages::loadPage(this, index);
}
