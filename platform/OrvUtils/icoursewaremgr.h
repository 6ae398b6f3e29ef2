#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

class QWidget;

// The courseware plug-in's manager, found in the plug-in pool: it shows
// cloud files and images in the client's viewers.
class ICoursewareMgr : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // A cloud file in the viewer; the values after fileName are the
    // viewer's own options.
    virtual void previewFile(quint64 fileId, quint64 uid, const QString &fileName, bool a5,
                             qint64 a6, int a7, int a8, QWidget *window, int a9, int a10,
                             qint64 a11, int a12, const QString &a13, const QString &a14,
                             const QString &a15, int a16, int a17, qint64 a18, int a19, int a20,
                             int a21, const QString &a22, qint64 a23, qint64 a24, int a25)
            = 0;
    virtual void viewFileList(const QString &fileInfos, int currentIndex, bool flag,
                              quint64 courseId, QWidget *view)
            = 0;
    virtual void imgsView(const QString &data, bool flag, int kind) = 0;
    // A new board file.
    virtual void buildKsb(int a1, int a2, int a3, int a4, QObject *a5, QWidget *a6) = 0;
    // A new board file in a cloud folder, of the user's space or (file
    // source 8) of an organisation's disk; the school travels as 32 bits.
    virtual void buildKsb(bool flag, quint64 courseId, qint64 folderId, int fileSource,
                          qint64 orgDiskId, int sid)
            = 0;
    // Shares an online document into chats.
    virtual void shareYdoc(const QString &fileId, bool flag, QWidget *parent) = 0;
    // Shares an online document given as the cloud-disk page's entry (JSON).
    virtual void shareYdoc(const QString &entry, bool flag, quint64 courseId) = 0;
    // Takes an exam's question pictures for editing; parent is the page.
    virtual void examEditImgs(const QString &data, bool inClassroom, QWidget *parent) = 0;

Q_SIGNALS:
    // The edited pictures were committed: the exam's edit images record.
    void signalCommitExamEditImgs(const QJsonObject &imageObject);
};
