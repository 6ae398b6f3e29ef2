/*
 * Starts a future at construction and finishes it once, at the first completeDataReady or,
 * cancelled, in the destructor, so that a waiter is not left hanging.
 */
#include "servicebase.h"

ServiceBase::ServiceBase(QObject *parent)
    : QObject(parent)
{
    m_dataReady.reportStarted();
}

ServiceBase::~ServiceBase()
{
    if (!m_dataReady.isFinished()) {
        m_dataReady.reportCanceled();
        m_dataReady.reportFinished();
    }
}

QFuture<void> ServiceBase::getDataReadyFuture() const
{
    return m_dataReady.future();
}

void ServiceBase::completeDataReady()
{
    if (!m_dataReady.isFinished())
        m_dataReady.reportFinished();
}
