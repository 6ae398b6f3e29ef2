/*
 * Implements both recorders by appending one QVariantList per call, the method name first and the
 * arguments after it in declaration order. Nothing is opened or passed on, and getWebShowType, the
 * one method with a result, returns a preset value. Widgets are stored as QObject pointers, so a
 * reader gets them back with value<QObject *>().
 */
#include "pluginrecorders.h"

#include <QWidget>

void PptMgrRecorder::linkView(const QString &url)
{
    calls.append({ "linkView", url });
}

// A null view is still stored, as a null pointer, so fromType stays at index 4.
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

// Asking is recorded too, so each query adds an entry before the preset answer is returned.
int PptMgrRecorder::getWebShowType()
{
    calls.append({ "getWebShowType" });
    return webShowType;
}

// cbKey lands at index 4; closeSyncSubWindow puts its key at index 1, so a reader can pair the two
// entries by key.
void PptMgrRecorder::openSyncSubWindow(const QString &url, bool sync, int kind,
                                       const QString &cbKey)
{
    calls.append({ "openSyncSubWindow", url, sync, kind, cbKey });
}

// The key is not checked against earlier opens, so closing an unknown one is recorded as well.
void PptMgrRecorder::closeSyncSubWindow(const QString &cbKey)
{
    calls.append({ "closeSyncSubWindow", cbKey });
}

// courseId keeps its unsigned 64-bit type at index 4, so read it with toULongLong rather than
// toInt.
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

// Gives the same name and layout as the courseware recorder's method; only the list an entry is in
// tells them apart.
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

// An entry holds 26 values, the name and 25 arguments. a5 to a8 sit one below their number, at
// indexes 4 to 7, window is at 8, and a9 to a25 sit at their own number.
void CoursewareMgrRecorder::previewFile(quint64 fileId, quint64 uid, const QString &fileName,
                                        bool a5, qint64 a6, int a7, int a8, QWidget *window, int a9,
                                        int a10, qint64 a11, int a12, const QString &a13,
                                        const QString &a14, const QString &a15, int a16, int a17,
                                        qint64 a18, int a19, int a20, int a21, const QString &a22,
                                        qint64 a23, qint64 a24, int a25)
{
    calls.append({ "previewFile",
                   fileId,
                   uid,
                   fileName,
                   a5,
                   a6,
                   a7,
                   a8,
                   QVariant::fromValue(static_cast<QObject *>(window)),
                   a9,
                   a10,
                   a11,
                   a12,
                   a13,
                   a14,
                   a15,
                   a16,
                   a17,
                   a18,
                   a19,
                   a20,
                   a21,
                   a22,
                   a23,
                   a24,
                   a25 });
}

// Shares its name and its entry length of seven with the other overload; index 1 holds an int here
// and a bool there.
void CoursewareMgrRecorder::buildKsb(int a1, int a2, int a3, int a4, QObject *a5, QWidget *a6)
{
    calls.append({ "buildKsb", a1, a2, a3, a4, QVariant::fromValue(a5),
                   QVariant::fromValue(static_cast<QObject *>(a6)) });
}

// Index 3 holds a QObject pointer here, where the overload taking a courseId stores a number.
void CoursewareMgrRecorder::shareYdoc(const QString &fileId, bool flag, QWidget *parent)
{
    calls.append(
            { "shareYdoc", fileId, flag, QVariant::fromValue(static_cast<QObject *>(parent)) });
}

// The stored QSharedPointer shares ownership, so the pod lives at least as long as this entry.
void PptMgrRecorder::openHomework(const QString &url, int kind, QSharedPointer<OpaqueCommonPod> pod)
{
    calls.append({ "openHomework", url, kind, QVariant::fromValue(pod) });
}

// cbKey is at index 3 here and at index 1 in the closeUrlShare entry.
void PptMgrRecorder::openUrlShare(const QString &requestData, int kind, const QString &cbKey)
{
    calls.append({ "openUrlShare", requestData, kind, cbKey });
}

void PptMgrRecorder::closeUrlShare(const QString &cbKey)
{
    calls.append({ "closeUrlShare", cbKey });
}

// The 64-bit ids keep their types: courseId unsigned at index 2, folderId and orgDiskId signed at
// 3 and 5.
void CoursewareMgrRecorder::buildKsb(bool flag, quint64 courseId, qint64 folderId, int fileSource,
                                     qint64 orgDiskId, int sid)
{
    calls.append({ "buildKsb", flag, courseId, folderId, fileSource, orgDiskId, sid });
}

void CoursewareMgrRecorder::shareYdoc(const QString &entry, bool flag, quint64 courseId)
{
    calls.append({ "shareYdoc", entry, flag, courseId });
}
