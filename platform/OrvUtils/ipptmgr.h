#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "opaquecommonpod.h"

class QWidget;

// The presentation (classroom) plug-in's manager, found in the plug-in pool.
class IPptMgr : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void linkView(const QString &url) = 0;
    virtual void openCloudFiles(const QString &fileInfos, int currentIndex, QWidget *view,
                                int fromType)
            = 0;
    virtual void syncLink(int kind, const QString &data) = 0;
    virtual int getWebShowType() = 0;
    virtual void openSyncSubWindow(const QString &url, bool sync, int kind, const QString &cbKey)
            = 0;
    virtual void closeSyncSubWindow(const QString &cbKey) = 0;
    virtual void examEditImgs(const QString &data, bool inClassroom, QWidget *parent) = 0;
    virtual void openHomework(const QString &url, int kind, QSharedPointer<OpaqueCommonPod> pod)
            = 0;

    // A web page on the classroom's shared display, and its end; the
    // manager answers the page under cbKey itself.
    virtual void openUrlShare(const QString &requestData, int kind, const QString &cbKey) = 0;
    virtual void closeUrlShare(const QString &cbKey) = 0;

Q_SIGNALS:
    void hideCloudDisk();
    void extendFileNoSupport(const QString &text);
};
