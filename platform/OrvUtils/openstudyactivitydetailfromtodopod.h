#pragma once

#include <QMetaType>
#include <QPointer>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QWidget>

// What the client needs to open the detail page of a study activity, as
// the to-do list and the new-user guidance ask for it.
struct OpenStudyActivityDetailFromToDoPod
{
    OpenStudyActivityDetailFromToDoPod() = default;
    OpenStudyActivityDetailFromToDoPod(QWidget *fromWidget, const QString &url, const QSize &size,
                                       quint64 msgId, bool isTodo, const QString &schoolId,
                                       const QString &courseId)
        : fromWidget(fromWidget)
        , url(url)
        , size(size)
        , msgId(msgId)
        , isTodo(isTodo)
        , schoolId(schoolId)
        , courseId(courseId)
    { }

    QPointer<QWidget> fromWidget;
    QString url;
    QSize size;
    quint64 msgId = 0;
    bool isTodo = false;
    // Decimal strings, as the activity page takes them.
    QString schoolId;
    QString courseId;
};

Q_DECLARE_METATYPE(QSharedPointer<OpenStudyActivityDetailFromToDoPod>)
