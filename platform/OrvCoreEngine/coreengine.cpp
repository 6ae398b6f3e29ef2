/*
 * Holds the state of the logged-in client in memory: identity, clock, feature switches and the
 * values of the session. The setters store without emitting a signal, so whoever changes something
 * announces it. Lookups by key fall back to the caller's default.
 */
#include "coreengine.h"

namespace OrvEngine {

CoreEngine *CoreEngine::instance()
{
    static CoreEngine engine;
    return &engine;
}

QDateTime CoreEngine::currentDateTime() const
{
    // An invalid fixed time means the real clock, so passing QDateTime() to setCurrentDateTime
    // undoes an earlier fixed value. getServerTime() reads through here and follows the same
    // choice.
    return m_fixedNow.isValid() ? m_fixedNow : QDateTime::currentDateTime();
}

QVariant CoreEngine::featureConfigValue(const QString &key, const QVariant &defaultValue) const
{
    // The default serves for an absent key only; an invalid QVariant stored under the key is
    // returned as it is.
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
    // Replacing the whole struct returns each of its fields to its initial value, including fields
    // added later. The login is held by a QPointer, so it is let go here, not deleted.
    m_session = Session();
}

QVariant CoreEngine::userConfig(const QString &key, const QVariant &defaultValue) const
{
    return m_session.userConfig.value(key, defaultValue);
}

void CoreEngine::setUserConfig(const QString &key, const QVariant &value)
{
    m_session.userConfig.insert(key, value);
}

void CoreEngine::getGrayReleaseInfo(QString &version, QString &description,
                                    bool &canStopReminders) const
{
    // The texts are fixed and are filled in even when no gray release is offered; callers check
    // isGrayRelease() for that.
    version = QStringLiteral("next");
    description = QStringLiteral("the next version, for a few schools first");
    canStopReminders = m_session.grayCanStopReminders;
}

void CoreEngine::setGrayRelease(bool offered, bool forced, bool installed, bool canStopReminders)
{
    // All four flags are replaced together. A call that leaves out canStopReminders turns it off,
    // even if it was on before.
    m_session.grayRelease = offered;
    m_session.grayForced = forced;
    m_session.grayInstalled = installed;
    m_session.grayCanStopReminders = canStopReminders;
}

void CoreEngine::setSchoolAuth(bool schoolUser, bool organizationUser, bool appliedSchool,
                               int state)
{
    m_session.schoolUser = schoolUser;
    m_session.organizationUser = organizationUser;
    m_session.appliedSchool = appliedSchool;
    m_session.schoolAuthState = state;
    m_userName.clear();
    m_chatSendingDisabled = false;
}

} // namespace OrvEngine
