/*
 * Records whether an activity screen is due and announces the answer; reset() takes it back
 * silently.
 */
#include "popupactivitymanager.h"

PopupActivityManager *PopupActivityManager::instance()
{
    static PopupActivityManager manager;
    return &manager;
}

void PopupActivityManager::finishProcessing(bool actived)
{
    m_triggered = true;
    m_actived = actived;
    // Emitted last, so that directly connected slots read the final flags.
    Q_EMIT hasProcessed();
}

void PopupActivityManager::reset()
{
    m_needProcess = false;
    m_triggered = false;
    m_actived = false;
}
