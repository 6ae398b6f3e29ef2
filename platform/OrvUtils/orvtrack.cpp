/*
 * Logs each event, keeps it in a bounded list and then signals it, so a directly connected slot
 * already finds it in recentEvents().
 */
#include "orvtrack.h"

#include "orvhttpmanager.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTrack, "orv.track")

OrvTrack *OrvTrack::instance()
{
    static OrvTrack track;
    return &track;
}

void OrvTrack::track(const QString &eventName, const QVariantMap &fields)
{
    // Ids keep every digit in the log line too.
    qCInfo(lcTrack).noquote() << eventName << OrvHttpManager::jsonBody(fields);
    m_recent.append({ eventName, fields });
    // Each call appends one event, so dropping one restores the limit.
    if (m_recent.size() > recentLimit())
        m_recent.removeFirst();
    Q_EMIT tracked(eventName, fields);
}

void OrvTrack::clearShareCardForwardPage()
{
    m_shareCardForwardPage.clear();
}
