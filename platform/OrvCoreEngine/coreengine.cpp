#include "coreengine.h"

namespace OrvEngine {

CoreEngine *CoreEngine::instance()
{
    static CoreEngine engine;
    return &engine;
}

QDateTime CoreEngine::currentDateTime() const
{
    return m_fixedNow.isValid() ? m_fixedNow : QDateTime::currentDateTime();
}

QVariant CoreEngine::featureConfigValue(const QString &key, const QVariant &defaultValue) const
{
    return m_features.value(key, defaultValue);
}

void CoreEngine::setCurrentUser(quint64 uid, const QString &nickName)
{
    m_uid = uid;
    m_nickName = nickName;
}

void CoreEngine::setCurrentDateTime(const QDateTime &fixed)
{
    m_fixedNow = fixed;
}

void CoreEngine::setFeatureConfigValue(const QString &key, const QVariant &value)
{
    m_features.insert(key, value);
}

void CoreEngine::reset()
{
    m_uid = 0;
    m_nickName.clear();
    m_fixedNow = QDateTime();
    m_features.clear();
}

} // namespace OrvEngine
