/*
 * Looks up school settings in a cache and fills it from the server. A lookup that finds nothing,
 * or that asks for a refresh, starts a request and returns null; the outcome comes later through
 * getSchoolSettingFinished. The cache, the set of running fetches and the generation counter work
 * together, so that a school has one current fetch at a time and replies from before a clear()
 * change nothing.
 */
#include "schoolsettingmanager.h"

#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "orvutilsjson.h"

#include <QPointer>

namespace Org {

SchoolSettingManager *SchoolSettingManager::getInstance()
{
    static SchoolSettingManager manager;
    return &manager;
}

SchoolSettingInfoPtr SchoolSettingManager::getShoolSettingInfo(quint64 schoolId, bool refresh)
{
    if (!refresh) {
        if (const SchoolSettingInfoPtr known = m_settings.value(schoolId))
            return known;
    }
    // With refresh set, null comes back even when settings are known. The old ones stay in the
    // cache until a successful reply replaces them, so a lookup without refresh still finds them
    // meanwhile.
    fetch(schoolId);
    return nullptr;
}

void SchoolSettingManager::clear()
{
    m_settings.clear();
    m_fetching.clear();
    // Makes running fetches stale: one started at generation 0 finds 1 when its reply arrives and
    // is dropped.
    ++m_generation;
}

void SchoolSettingManager::fetch(quint64 schoolId)
{
    if (m_fetching.contains(schoolId))
        return;
    m_fetching.insert(schoolId);
    const int generation = m_generation;
    OrvHttpManager::requestGetSchoolSettingV2(
            schoolId,
            [this, schoolId, generation](const ResponsePodPtr &reply) {
                // Must come before the removal below. clear() has emptied m_fetching, so the same
                // school may already have a newer fetch running, and a stale reply would take away
                // that fetch's mark.
                if (generation != m_generation)
                    return;
                // Removed on failure too, and before the outcome is announced, so that a slot
                // which asks again can start a new fetch.
                m_fetching.remove(schoolId);
                OrvHttpResponseParser::commonParseDataObjectAndErrors(
                        reply,
                        [this, schoolId](const QJsonObject &data, int networkError, int errorNo,
                                         const QString &errorString) {
                            if (networkError == 0 && errorNo == 1) {
                                // Stored before the signal, so a slot that looks the school up
                                // finds the new settings. A failed reply leaves the earlier entry
                                // as it was.
                                m_settings.insert(
                                        schoolId,
                                        std::make_shared<SchoolSettingInfo>(
                                                schoolId,
                                                OrvUtils::getIntValue(
                                                        data, QStringLiteral("serviceVersion")),
                                                OrvUtils::getIntValue(
                                                        data, QStringLiteral("maxMeetingNum"))));
                            }
                            Q_EMIT getSchoolSettingFinished(schoolId, networkError, errorNo,
                                                            errorString);
                        },
                        true);
            },
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this)));
}

} // namespace Org
