#pragma once

#include "orvcommon_export.h"

#include "classjoin/clusterjoinwidget.h"

#include "lessoninfo.h"

// Invites people to a public course's lesson: its invitation link and QR
// code and, withLiveLink, the QR code of its live page. It asks the server
// for the lesson's join link at once, then for the live page.
class ORVCOMMON_EXPORT PublicCourseJoinWidget : public ClusterJoinWidget
{
    Q_OBJECT
public:
    PublicCourseJoinWidget(quint64 schoolId, quint64 courseId, OrvEngine::LessonInfo lesson,
                           QWidget *parent = nullptr, bool linkOnly = false,
                           bool withLiveLink = false);
    ~PublicCourseJoinWidget() override;

    // The invitation e-mail; empty texts for a link-only panel.
    QString getEmailTitle();
    QString getEmailContent();

Q_SIGNALS:
    // The live page was asked for (not answered yet), right after the
    // lesson's join link arrived.
    void onGetUrlFinished();

protected:
    void setUiText() override;

protected Q_SLOTS:
    void requestData() override;

private Q_SLOTS:
    void onGetPublicClassUrl(QString publicClassId, QString publicClassUrl, QString publicQRCodeUrl,
                             int networkError, int errorNo, const QString &errorString);

private:
    void setUiData() override;

    quint64 m_lessonId;
    quint64 m_courseId;
    OrvEngine::LessonInfo m_lesson;
};
