#include "viewpartialbase.h"

ViewPartialBase::ViewPartialBase()
{
    m_uiInitialized.reportStarted();
}

ViewPartialBase::~ViewPartialBase()
{
    // Watchers of a view that never finished must not wait forever.
    if (!m_uiInitialized.isFinished()) {
        m_uiInitialized.reportCanceled();
        m_uiInitialized.reportFinished();
    }
}

QFuture<void> ViewPartialBase::getUIInitializedFuture() const
{
    return m_uiInitialized.future();
}

void ViewPartialBase::completeUIInitialized()
{
    if (!m_uiInitialized.isFinished())
        m_uiInitialized.reportFinished();
}
