/*
 * Adds two homework calls to the cloud-disk bridge, both passed on as signals.
 */
#include "imhomeworkcloudwebbride.h"

ImHomeworkCloudWebBride::ImHomeworkCloudWebBride(OrvWebView *view, QObject *parent,
                                                 WebSubWindowBridge::FromType fromType)
    : ImCloudWebBridge(view, parent)
    , m_fromType(fromType)
{ }

ImHomeworkCloudWebBride::~ImHomeworkCloudWebBride() = default;

void ImHomeworkCloudWebBride::openSubWidget(QString url, QString size)
{
    // From the launcher only the address goes out; elsewhere the page's size text goes with it.
    if (m_fromType == WebSubWindowBridge::FromLauncher)
        emit sigOpenHomeworkByLauncher(url);
    else
        emit signalOpenSubWidget(url, size);
}

void ImHomeworkCloudWebBride::setReloadMainWidgetCbKey(QString cbkey)
{
    emit signalSetReloadMainWidgetCbKey(cbkey);
}
