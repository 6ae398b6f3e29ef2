/*
 * Answers requests for a lesson's listeners in the way m_listenersAnswer selects: held open,
 * cancelled, or finished with the stored map. Each request is first recorded in
 * m_listenersRequests, whatever the answer.
 */
#include "courseengine.h"

#include <QTimer>

namespace OrvEngine {

QFuture<LessonListenerMap> CourseEngine::getLessonListeners(quint64 schoolId, quint64 courseId,
                                                            quint64 lessonId, bool requestAgain)
{
    Q_UNUSED(requestAgain)
    const auto key = std::make_tuple(schoolId, courseId, lessonId);
    m_listenersRequests.push_back(key);
    QFutureInterface<LessonListenerMap> promise;
    promise.reportStarted();
    const QFuture<LessonListenerMap> future = promise.future();
    switch (m_listenersAnswer) {
    case ListenersAnswer::Never:
        // The kept copy shares its state with the returned future, which stays unfinished.
        m_heldListeners.append(promise);
        break;
    case ListenersAnswer::Cancel:
        // The zero timer answers from the event loop, after the caller has received the future.
        QTimer::singleShot(0, this, [promise]() mutable {
            promise.reportCanceled();
            promise.reportFinished();
        });
        break;
    case ListenersAnswer::Finish: {
        const auto found = m_listeners.find(key);
        // Copied now, so a later setLessonListeners does not alter this answer.
        const LessonListenerMap listeners
                = found == m_listeners.end() ? LessonListenerMap() : found->second;
        QTimer::singleShot(0, this, [promise, listeners]() mutable {
            promise.reportResult(listeners);
            promise.reportFinished();
        });
        break;
    }
    }
    return future;
}

void CourseEngine::setLessonListeners(quint64 schoolId, quint64 courseId, quint64 lessonId,
                                      const LessonListenerMap &listeners)
{
    m_listeners[std::make_tuple(schoolId, courseId, lessonId)] = listeners;
}

} // namespace OrvEngine
