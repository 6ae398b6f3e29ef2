/*
 * Turns calls from a homework page into classroom actions. Both slots that open something first
 * let refuseOnExtendedScreen() stop them; the reload key has no such check and is passed on as a
 * signal.
 */
#include "homeworkcloudwebbride.h"

#include "classroomsubwidget_p.h"

#include "extension.h"
#include "ipptmgr.h"
#include "opaquecommonpod.h"

#include <QWidget>

HomeworkCloudWebBride::HomeworkCloudWebBride(OrvWebView *view,
                                             WebSubWindowBridge::FromType fromType, QWidget *parent)
    : CloudDiskBridge(view, fromType, parent)
{ }

HomeworkCloudWebBride::~HomeworkCloudWebBride() = default;

void HomeworkCloudWebBride::openHomework(QString url)
{
    if (refuseOnExtendedScreen())
        return;
    // With no IPptMgr object to be had, nothing opens and the cloud disk is not told to hide.
    if (auto *ppt = Extension::instance()->getObject<IPptMgr>()) {
        ppt->openHomework(url, 0, QSharedPointer<OpaqueCommonPod>::create(true));
        emit hideCloudDisk();
    }
}

void HomeworkCloudWebBride::setReloadMainWidgetCbKey(QString cbkey)
{
    emit signalSetReloadMainWidgetCbKey(cbkey);
}

void HomeworkCloudWebBride::openSubWidget(QString url, QString size)
{
    if (refuseOnExtendedScreen())
        return;
    ClassroomSubWidget::open(url, size, false);
}
