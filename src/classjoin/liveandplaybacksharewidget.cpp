/*
 * Shares a lesson's live page through the QR-code tab inherited from ClusterJoinWidget;
 * construction starts the request and fills the tab.
 */
#include "classjoin/liveandplaybacksharewidget.h"

#include "classjoin/clusterqrcodewidget.h"
#include "hub/textbyid.h"

// Members initialise in declaration order, so classId is read before lesson is moved into
// m_lesson.
LiveAndPlaybackShareWidget::LiveAndPlaybackShareWidget(quint64 schoolId, quint64 courseId,
                                                       OrvEngine::LessonInfo lesson,
                                                       QWidget *parent)
    : ClusterJoinWidget(schoolId, courseId, true, true, 0, parent, true, false)
    , m_lessonId(lesson.classId)
    , m_courseId(courseId)
    , m_lesson(std::move(lesson))
{
    // Virtual calls do not reach subclasses during construction; the qualified name makes that
    // plain.
    LiveAndPlaybackShareWidget::requestData();
}

LiveAndPlaybackShareWidget::~LiveAndPlaybackShareWidget() = default;

QString LiveAndPlaybackShareWidget::getEmailTitle()
{
    return linkTabEmailTitle();
}

QString LiveAndPlaybackShareWidget::getEmailContent()
{
    return linkTabEmailContent();
}

void LiveAndPlaybackShareWidget::setUiText() { }

void LiveAndPlaybackShareWidget::requestData()
{
    showLoading(textById("ID_Loading"));
    requestLivePageUrl(m_lessonId);
    // Fills the tab with the values held right now, without waiting for the page's answer.
    setUiData();
    Q_EMIT onGetUrlFinished();
}

void LiveAndPlaybackShareWidget::setUiData()
{
    m_liveQrCodeTab->setData(m_publicClassId, m_liveLink, m_schoolName, m_lesson,
                             qint64(m_courseId));
    m_liveQrCodeTab->setTipText(textById("ID_Scan_QRCode_Get_Wechat_Link"));
}
