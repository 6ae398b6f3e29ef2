/*
 * Declares managers that record instead of acting: each override turns its arguments into one
 * entry in its own object's calls list. A caller drives them through the IPptMgr or ICoursewareMgr
 * interface and then inspects that list. No lock guards the lists, so calls and reads from
 * different threads need ordering by the caller.
 */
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
    // Besides recording, answers with webShowType as it stands at that moment.
    int getWebShowType() override;
    void openSyncSubWindow(const QString &url, bool sync, int kind, const QString &cbKey) override;
    void closeSyncSubWindow(const QString &cbKey) override;
    void examEditImgs(const QString &data, bool inClassroom, QWidget *parent) override;
    void openHomework(const QString &url, int kind, QSharedPointer<OpaqueCommonPod> pod) override;
    void openUrlShare(const QString &requestData, int kind, const QString &cbKey) override;
    void closeUrlShare(const QString &cbKey) override;

    // Oldest first, so calls[0][0] is the name of the first method called. No method here clears
    // it; the holder does that between checks.
    QList<QVariantList> calls;
    // Set this before the code under test asks; it stays 0 otherwise.
    int webShowType = 0;
};

// Keeps a list separate from PptMgrRecorder's, so the order of calls across the two recorders
// cannot be read from them.
class CoursewareMgrRecorder : public ICoursewareMgr
{
    Q_OBJECT
public:
    using ICoursewareMgr::ICoursewareMgr;

    void previewFile(quint64 fileId, quint64 uid, const QString &fileName, bool a5, qint64 a6,
                     int a7, int a8, QWidget *window, int a9, int a10, qint64 a11, int a12,
                     const QString &a13, const QString &a14, const QString &a15, int a16, int a17,
                     qint64 a18, int a19, int a20, int a21, const QString &a22, qint64 a23,
                     qint64 a24, int a25) override;
    void viewFileList(const QString &fileInfos, int currentIndex, bool flag, quint64 courseId,
                      QWidget *view) override;
    void buildKsb(int a1, int a2, int a3, int a4, QObject *a5, QWidget *a6) override;
    void shareYdoc(const QString &fileId, bool flag, QWidget *parent) override;
    void buildKsb(bool flag, quint64 courseId, qint64 folderId, int fileSource, qint64 orgDiskId,
                  int sid) override;
    void shareYdoc(const QString &entry, bool flag, quint64 courseId) override;
    void imgsView(const QString &data, bool flag, int kind) override;
    void examEditImgs(const QString &data, bool inClassroom, QWidget *parent) override;

    // Widget and object arguments stay here as plain pointers that keep nothing alive, so do not
    // follow one after its object is gone.
    QList<QVariantList> calls;
};
