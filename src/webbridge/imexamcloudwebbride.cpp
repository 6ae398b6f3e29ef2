/*
 * Adds the exam page's calls to the cloud-disk bridge, mostly by re-emitting them as signals. The
 * type given at construction matters in one place, openSubWidget, where it picks the signal; the
 * teacher question is answered directly by CloudDiskBridge::isTeacher().
 */
#include "imexamcloudwebbride.h"

#include "clouddiskbridge.h"
#include "coursewarehandover_p.h"

ImExamCloudWebBride::ImExamCloudWebBride(OrvWebView *view, QObject *parent,
                                         WebSubWindowBridge::FromType fromType)
    : ImCloudWebBridge(view, parent)
    , m_fromType(fromType)
{ }

ImExamCloudWebBride::~ImExamCloudWebBride() = default;

void ImExamCloudWebBride::dataDownload(QString url)
{
    emit signalDataDownload(url);
}

void ImExamCloudWebBride::exportFiles(QString jsonStr)
{
    emit signalExportFiles(jsonStr);
}

bool ImExamCloudWebBride::userIdentityHasTeacher()
{
    return CloudDiskBridge::isTeacher();
}

void ImExamCloudWebBride::imgsView(QString data)
{
    CoursewareHandover::imgsView(data, false);
}

void ImExamCloudWebBride::openSubWidget(QString url, QString size)
{
    // The launcher's signal carries the address alone, so the page's size is dropped there.
    if (m_fromType == WebSubWindowBridge::FromLauncher)
        emit sigOpenExamByLauncher(url);
    else
        emit signalOpenSubWidget(url, size);
}

void ImExamCloudWebBride::setReloadMainWidgetCbKey(QString cbkey)
{
    emit signalSetReloadMainWidgetCbKey(cbkey);
}
