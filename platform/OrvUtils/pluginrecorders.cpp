#include "pluginrecorders.h"

#include <QWidget>

void PptMgrRecorder::linkView(const QString &url)
{
    calls.append({ "linkView", url });
}

void PptMgrRecorder::openCloudFiles(const QString &fileInfos, int currentIndex, QWidget *view,
                                    int fromType)
{
    calls.append({ "openCloudFiles", fileInfos, currentIndex,
                   QVariant::fromValue(static_cast<QObject *>(view)), fromType });
}

void PptMgrRecorder::syncLink(int kind, const QString &data)
{
    calls.append({ "syncLink", kind, data });
}

int PptMgrRecorder::getWebShowType()
{
    calls.append({ "getWebShowType" });
    return webShowType;
}

void PptMgrRecorder::openSyncSubWindow(const QString &url, bool sync, int kind,
                                       const QString &cbKey)
{
    calls.append({ "openSyncSubWindow", url, sync, kind, cbKey });
}

void PptMgrRecorder::closeSyncSubWindow(const QString &cbKey)
{
    calls.append({ "closeSyncSubWindow", cbKey });
}

void CoursewareMgrRecorder::viewFileList(const QString &fileInfos, int currentIndex, bool flag,
                                         quint64 courseId, QWidget *view)
{
    calls.append({ "viewFileList", fileInfos, currentIndex, flag, courseId,
                   QVariant::fromValue(static_cast<QObject *>(view)) });
}

void CoursewareMgrRecorder::imgsView(const QString &data, bool flag, int kind)
{
    calls.append({ "imgsView", data, flag, kind });
}

void PptMgrRecorder::examEditImgs(const QString &data, bool inClassroom, QWidget *parent)
{
    calls.append({ "examEditImgs", data, inClassroom,
                   QVariant::fromValue(static_cast<QObject *>(parent)) });
}

void CoursewareMgrRecorder::examEditImgs(const QString &data, bool inClassroom, QWidget *parent)
{
    calls.append({ "examEditImgs", data, inClassroom,
                   QVariant::fromValue(static_cast<QObject *>(parent)) });
}
