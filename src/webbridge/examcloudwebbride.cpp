/*
 * Passes calls of an exam page on to the classroom: links to the PPT manager, picture data to the
 * courseware preview, and the reload key to listeners as a signal. Links and sub widgets first
 * pass refuseOnExtendedScreen, which can end the call; previews and the key do not.
 */
#include "examcloudwebbride.h"

#include "classroomsubwidget_p.h"
#include "coursewarehandover_p.h"

#include "extension.h"
#include "ipptmgr.h"

#include <QWidget>

ExamCloudWebBride::ExamCloudWebBride(OrvWebView *view, WebSubWindowBridge::FromType fromType,
                                     QWidget *parent)
    : CloudDiskBridge(view, fromType, parent)
{ }

ExamCloudWebBride::~ExamCloudWebBride() = default;

void ExamCloudWebBride::linkSync(QString jsonStr)
{
    if (refuseOnExtendedScreen())
        return;
    if (auto *ppt = Extension::instance()->getObject<IPptMgr>()) {
        ppt->syncLink(0, jsonStr);
        // The cloud disk is hidden only after the link was handed over; without a PPT manager it
        // stays.
        emit hideCloudDisk();
    }
}

void ExamCloudWebBride::imgsView(QString data)
{
    CoursewareHandover::imgsView(data, false);
}

void ExamCloudWebBride::setReloadMainWidgetCbKey(QString cbkey)
{
    emit signalSetReloadMainWidgetCbKey(cbkey);
}

void ExamCloudWebBride::openSubWidget(QString url, QString size)
{
    if (refuseOnExtendedScreen())
        return;
    ClassroomSubWidget::open(url, size, true);
}
