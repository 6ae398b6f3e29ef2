#include "exam/examfileinfogetter.h"

#include "exam/examlogging.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<int> g_timeout { 40000 };

qint64 now()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadline();
}

} // namespace

ExamFileInfoGetter::ExamFileInfoGetter(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    // One timer serves every call: it is set for the earliest answer due,
    // so that each call gets exactly one answer, a full time-out after it.
    // Precise, because a coarse timer may fire a little early.
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ExamFileInfoGetter::onTimeout);
}

ExamFileInfoGetter::~ExamFileInfoGetter()
{
    qCInfo(lcExam) << "file info getter gone" << this;
    m_timer->stop();
    delete m_timer;
}

void ExamFileInfoGetter::getFileInfo(const QVector<QString> &files)
{
    Q_UNUSED(files)
    const qint64 due = now() + timeout();
    const auto at = m_due.insert(std::upper_bound(m_due.begin(), m_due.end(), due), due);
    if (at == m_due.begin())
        scheduleNext();
}

void ExamFileInfoGetter::setTimeout(int milliseconds)
{
    g_timeout = milliseconds;
}

int ExamFileInfoGetter::timeout()
{
    return g_timeout;
}

void ExamFileInfoGetter::onTimeout()
{
    // Taken off before the signal, so a receiver that asks again (or
    // deletes this object) finds the queue as it should be.
    const qint64 current = now();
    int answers = 0;
    while (!m_due.empty() && m_due.front() <= current) {
        m_due.pop_front();
        ++answers;
    }
    scheduleNext();
    QPointer<ExamFileInfoGetter> guard(this);
    for (int i = 0; i < answers && guard; ++i)
        Q_EMIT signalGetFinish(ExamFileInfoGetterResult(false, 0, QJsonArray()));
}

void ExamFileInfoGetter::scheduleNext()
{
    if (m_due.empty())
        return;
    m_timer->start(int(qMax<qint64>(0, m_due.front() - now())));
}
