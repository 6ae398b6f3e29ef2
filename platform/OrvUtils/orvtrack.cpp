#include "orvtrack.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTrack, "orv.track")

OrvTrack *OrvTrack::instance()
{
    static OrvTrack track;
    return &track;
}

void OrvTrack::track(const QString &eventName, const QVariantMap &fields)
{
    qCInfo(lcTrack).noquote()
            << eventName
            << QJsonDocument(QJsonObject::fromVariantMap(fields)).toJson(QJsonDocument::Compact);
    m_recent.append({ eventName, fields });
    if (m_recent.size() > recentLimit())
        m_recent.removeFirst();
    Q_EMIT tracked(eventName, fields);
}

void OrvTrack::clearShareCardForwardPage()
{
    m_shareCardForwardPage.clear();
}
