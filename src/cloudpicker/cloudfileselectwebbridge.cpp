/*
 * Passes the selection a page reports to the picker that is the bridge's Qt parent, and drops it
 * under any other parent.
 */
#include "cloudfileselectwebbridge.h"

#include "cloudfileselectbasewidget.h"

CloudFileSelectWebBridge::CloudFileSelectWebBridge(OrvWebView *view, QObject *parent)
    : OrvWebBridge(view, parent)
{ }

CloudFileSelectWebBridge::~CloudFileSelectWebBridge() = default;

void CloudFileSelectWebBridge::selectFile(QString params)
{
    if (auto *picker = qobject_cast<CloudFileSelectBaseWidget *>(parent()))
        picker->selectFile(params);
}
