#pragma once

#include "orvcommon_export.h"

#include "classjoin/clusterjoinwidget.h"

#include "lessoninfo.h"

// Shares the page where a lesson is watched live or played back: a panel
// with one QR-code tab for that page's link, asked of the server at once.
class ORVCOMMON_EXPORT LiveAndPlaybackShareWidget : public ClusterJoinWidget
{
    Q_OBJECT
public:
    LiveAndPlaybackShareWidget(quint64 schoolId, quint64 courseId, OrvEngine::LessonInfo lesson,
                               QWidget *parent = nullptr);
    ~LiveAndPlaybackShareWidget() override;

    // The panel has no invitation text: both are empty.
    QString getEmailTitle();
    QString getEmailContent();

Q_SIGNALS:
    // The live page was asked for (not answered yet). The constructor asks,
    // so only a receiver connected before can see it.
    void onGetUrlFinished();

protected:
    void setUiText() override;

protected Q_SLOTS:
    void requestData() override;

private:
    void setUiData() override;

    quint64 m_lessonId;
    quint64 m_courseId;
    OrvEngine::LessonInfo m_lesson;
};
