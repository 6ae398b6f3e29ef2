#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace Org {

// A school's settings as the server hands them out.
class SchoolSettingInfo
{
public:
    SchoolSettingInfo(quint64 schoolId, int serviceVersion, int maxMeetingNum)
        : m_schoolId(schoolId)
        , m_serviceVersion(serviceVersion)
        , m_maxMeetingNum(maxMeetingNum)
    { }

    quint64 schoolId() const { return m_schoolId; }
    // 1: the school runs on the personal service, whose name is not shown
    // to others.
    int getSchoolServiceVersion() const { return m_serviceVersion; }
    // How many people one meeting or class may hold; 0 when not set.
    int getMaxMeetingNum() const { return m_maxMeetingNum; }

private:
    quint64 m_schoolId;
    int m_serviceVersion;
    int m_maxMeetingNum;
};

using SchoolSettingInfoPtr = std::shared_ptr<const SchoolSettingInfo>;

// Fetches and keeps the settings of the schools the user belongs to. A
// lookup answers at once from what was fetched; otherwise it starts one
// fetch per school (a second lookup while it runs joins it) and
// getSchoolSettingFinished reports its outcome.
class SchoolSettingManager : public QObject
{
    Q_OBJECT
public:
    static SchoolSettingManager *getInstance();

    // The settings of schoolId, or null while they are not known; refresh
    // fetches them again even when they are.
    SchoolSettingInfoPtr getShoolSettingInfo(quint64 schoolId, bool refresh);
    // Forgets what was fetched; fetches still running report and store
    // nothing.
    void clear();

Q_SIGNALS:
    // A fetch ended: on success (errorNo 1, networkError 0) the settings
    // are known from now on.
    void getSchoolSettingFinished(qulonglong schoolId, int networkError, int errorNo,
                                  const QString &errorString);

private:
    SchoolSettingManager() = default;
    void fetch(quint64 schoolId);

    QHash<quint64, SchoolSettingInfoPtr> m_settings;
    QSet<quint64> m_fetching;
    // Replies of fetches started before the last clear() are dropped.
    int m_generation = 0;
};

} // namespace Org
