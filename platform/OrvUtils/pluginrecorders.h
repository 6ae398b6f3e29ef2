#pragma once

#include "icoursewaremgr.h"
#include "ipptmgr.h"

#include <QStringList>
#include <QVariantList>

// Managers for the sample host and the tests to put into the plug-in pool:
// they show nothing and keep every call as its name and arguments.
class PptMgrRecorder : public IPptMgr
{
    Q_OBJECT
public:
    using IPptMgr::IPptMgr;

    void linkView(const QString &url) override;
    void openCloudFiles(const QString &fileInfos, int currentIndex, QWidget *view,
                        int fromType) override;
    void syncLink(int kind, const QString &data) override;
    int getWebShowType() override;
    void openSyncSubWindow(const QString &url, bool sync, int kind, const QString &cbKey) override;
    void closeSyncSubWindow(const QString &cbKey) override;
    void examEditImgs(const QString &data, bool inClassroom, QWidget *parent) override;

    QList<QVariantList> calls;
    int webShowType = 0;
};

class CoursewareMgrRecorder : public ICoursewareMgr
{
    Q_OBJECT
public:
    using ICoursewareMgr::ICoursewareMgr;

    void viewFileList(const QString &fileInfos, int currentIndex, bool flag, quint64 courseId,
                      QWidget *view) override;
    void imgsView(const QString &data, bool flag, int kind) override;
    void examEditImgs(const QString &data, bool inClassroom, QWidget *parent) override;

    QList<QVariantList> calls;
};
