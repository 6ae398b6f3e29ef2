/*
 * Hands a file to one of two upload components and turns the answer, or its absence, into one
 * signal. uploadFile enters a fresh task id in m_pending; the component's callback goes through
 * the relay, which queues onResult on the uploader's own thread. onResult and onTimeout both take
 * the id out of m_pending before they report, which keeps it to one report per upload. A single
 * timer serves all pending uploads.
 */
#include "exam/examimageuploader.h"

#include "exam/examlogging.h"

#include "cosuploadpathprefixpod.h"
#include "fileuploadmanager.h"
#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "orvutilsthread.h"
#include "orvutilsui.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <mutex>

namespace {
// Atomic because uploaders on different threads share it, each reading it in uploadFile.
std::atomic<int> g_uploadTimeout { 40000 };
}

// The road from an upload component's callback, on whatever thread it
// runs, back to the uploader's own thread. The uploader cuts it in its
// destructor, under the mutex, so a late answer is posted to a live
// uploader or not at all; what was posted and not yet run goes with the
// uploader's posted events.
struct ExamImageUploaderRelay
{
    std::mutex mutex;
    ExamImageUploader *target = nullptr;

    void post(std::function<void(ExamImageUploader *)> call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!target)
            return;
        // The mutex stays held over the queuing too, so the uploader cannot be destroyed between
        // the test and the post.
        ExamImageUploader *uploader = target;
        OrvUtils::invokeQueued(uploader, [uploader, call] { call(uploader); });
    }
};

ExamImageUploader::ExamImageUploader(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
    , m_relay(std::make_shared<ExamImageUploaderRelay>())
{
    m_relay->target = this;
    qRegisterMetaType<ExamImageUploadResult>("ExamImageUploadResult");
    connect(m_timer, &QTimer::timeout, this, &ExamImageUploader::onTimeout);
}

ExamImageUploader::~ExamImageUploader()
{
    {
        std::lock_guard<std::mutex> lock(m_relay->mutex);
        m_relay->target = nullptr;
    }
    qCInfo(lcExam) << "uploader gone" << this;
    m_timer->stop();
    delete m_timer;
}

void ExamImageUploader::setUploadTimeout(int milliseconds)
{
    g_uploadTimeout = milliseconds;
}

int ExamImageUploader::uploadTimeout()
{
    return g_uploadTimeout;
}

void ExamImageUploader::uploadFile(const QString &filePath, int index, bool cos)
{
    QString taskId = OrvUtils::createUuid();
    // Keyed by the fresh id and not by the index, since two uploads may carry the same index.
    m_pending.insert(taskId, index);
    // The callback holds the relay and not the uploader, so it may run after the uploader is gone.
    const auto relay = m_relay;
    const auto deliver = [relay, taskId](const QJsonObject &data, int networkError, int errorNo) {
        relay->post([taskId, data, networkError, errorNo](ExamImageUploader *uploader) {
            uploader->onResult(taskId, data, networkError, errorNo);
        });
    };
    if (cos) {
        FileUploadManager::instance()->requestUploadExamFile(
                taskId, filePath,
                [deliver](const QString &, const QJsonObject &data, int networkError, int errorNo,
                          const QString &) {
                    deliver(data, networkError, errorNo);
                    return true;
                },
                QSharedPointer<CosUploadPathPrefixPod>::create(QStringLiteral("06"), 6, false,
                                                               QString(), QString(), QString()),
                0, false);
        qCInfo(lcExam).noquote() << "cos upload " << index << filePath << taskId;
    } else {
        OrvHttpManager::requestUploadExamFileData(
                filePath,
                [deliver](QSharedPointer<ResponsePod> reply) {
                    OrvHttpResponseParser::commonParseDataObjectAndErrors(
                            reply,
                            [deliver](const QJsonObject &data, int networkError, int errorNo,
                                      const QString &) { deliver(data, networkError, errorNo); },
                            false);
                },
                {}, true, QStringLiteral("测验"),
                QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this), false,
                                                           false));
        qCInfo(lcExam).noquote() << "nas upload " << index << filePath << taskId;
    }
    // Starting a running timer sets it anew for all: with 40 s, uploads begun at 0 s and 30 s both
    // time out at 70 s.
    m_timer->start(g_uploadTimeout);
}

void ExamImageUploader::onResult(const QString &taskId, const QJsonObject &data, int networkError,
                                 int errorNo)
{
    // An answer after the time-out was reported already.
    auto pending = m_pending.find(taskId);
    if (pending == m_pending.end())
        return;
    const int index = pending.value();
    // Taken out, and the timer stopped, before the signal, so a slot that calls uploadFile again
    // keeps the timer it starts.
    m_pending.erase(pending);
    if (m_pending.isEmpty())
        m_timer->stop();
    // Both codes must fit: 0 and 1 is a success, 0 and 0 a failure, whose data is left out.
    const bool ok = networkError == 0 && errorNo == 1;
    Q_EMIT signalUploadFinish(ExamImageUploadResult(ok, index, ok ? data : QJsonObject()));
}

void ExamImageUploader::onTimeout()
{
    // The timer is not single-shot and would fire again.
    m_timer->stop();
    // Emptied before the loop: a slot may add new uploads without disturbing the iteration, and a
    // late answer no longer finds its id.
    const QHash<QString, int> timedOut = std::exchange(m_pending, {});
    for (auto it = timedOut.cbegin(); it != timedOut.cend(); ++it) {
        qCInfo(lcExam).noquote() << "upload timed out" << it.value() << it.key();
        FileUploadManager::instance()->abortUpload(it.key(), true);
        Q_EMIT signalUploadFinish(ExamImageUploadResult(false, it.value(), QJsonObject()));
    }
}
