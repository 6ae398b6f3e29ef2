/*
 * Fetches the join link of one public lesson and shows it in the inherited tabs. The constructor
 * sends the request at once, and the parsed answer ends in onGetPublicClassUrl. A failure there
 * stops with a warning; a success stores the id and both addresses, asks for the live page and
 * fills the tabs through setUiData. The stored values are the only link between the answer and the
 * tabs, so they must be set first.
 */
#include "classjoin/publiccoursejoinwidget.h"

#include "classjoin/clusterqrcodewidget.h"
#include "classjoin/clustersecretwidget.h"
#include "hub/textbyid.h"

#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "webproxyerror.h"

#include <QPointer>

PublicCourseJoinWidget::PublicCourseJoinWidget(quint64 schoolId, quint64 courseId,
                                               OrvEngine::LessonInfo lesson, QWidget *parent,
                                               bool linkOnly, bool withLiveLink)
    : ClusterJoinWidget(schoolId, courseId, true, true, 0, parent, linkOnly, withLiveLink)
    , m_lessonId(lesson.classId)
    , m_courseId(courseId)
    , m_lesson(std::move(lesson))
{
    // The qualified name shows which version runs: during construction a virtual call cannot reach
    // an override in a subclass.
    PublicCourseJoinWidget::requestData();
}

PublicCourseJoinWidget::~PublicCourseJoinWidget() = default;

QString PublicCourseJoinWidget::getEmailTitle()
{
    return linkTabEmailTitle();
}

QString PublicCourseJoinWidget::getEmailContent()
{
    return linkTabEmailContent();
}

void PublicCourseJoinWidget::setUiText() { }

void PublicCourseJoinWidget::requestData()
{
    showLoading(textById("ID_Loading"));
    OrvHttpManager::requestGetPublicClassUrl(
            m_schoolId, m_courseId, m_lessonId,
            [this](const ResponsePodPtr &reply) {
                OrvHttpResponseParser::parseRequestGetPublicClassUrl(
                        reply,
                        [this](const QString &id, const QString &url, const QString &qrUrl,
                               int networkError, int errorNo, const QString &errorString) {
                            onGetPublicClassUrl(id, url, qrUrl, networkError, errorNo, errorString);
                        });
            },
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this), false, false));
}

void PublicCourseJoinWidget::onGetPublicClassUrl(QString publicClassId, QString publicClassUrl,
                                                 QString publicQRCodeUrl, int networkError,
                                                 int errorNo, const QString &errorString)
{
    Q_UNUSED(errorString)
    if (networkError != 0 || errorNo != 1) {
        // Success needs both networkError 0 and errorNo 1, so an errorNo of 0 also lands here.
        // Nothing is stored and onGetUrlFinished is not emitted.
        warnAndReject(WebProxyError::convertGetPublicClassUrlError(networkError, errorNo));
        return;
    }
    m_publicClassId = publicClassId;
    m_joinLink = publicClassUrl;
    m_joinQrLink = publicQRCodeUrl;
    requestLivePageUrl(m_lessonId);
    setUiData();
    Q_EMIT onGetUrlFinished();
}

void PublicCourseJoinWidget::setUiData()
{
    // Any of the three tabs may be null, so each is checked on its own.
    if (m_linkTab)
        m_linkTab->setData(m_joinLink, m_schoolName, m_lesson, qint64(m_courseId));
    if (m_qrCodeTab)
        m_qrCodeTab->setData(m_publicClassId, m_joinLink, m_schoolName, m_lesson,
                             qint64(m_courseId));
    if (m_liveQrCodeTab) {
        m_liveQrCodeTab->setData(m_publicClassId, m_liveLink, m_schoolName, m_lesson,
                                 qint64(m_courseId));
        m_liveQrCodeTab->setTipText(textById("ID_Scan_QRCode_Get_Wechat_Link"));
    }
    // Comes last so that the tabs already hold the new link.
    repeatPendingAutoCopy();
}
