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

    virtual void viewFileList(const QString &fileInfos, int currentIndex, bool flag,
                              quint64 courseId, QWidget *view)
            = 0;
    virtual void imgsView(const QString &data, bool flag, int kind) = 0;
    // Takes an exam's question pictures for editing; parent is the page.
    virtual void examEditImgs(const QString &data, bool inClassroom, QWidget *parent) = 0;

Q_SIGNALS:
    // The edited pictures were committed: the exam's edit images record.
    void signalCommitExamEditImgs(const QJsonObject &imageObject);
};
