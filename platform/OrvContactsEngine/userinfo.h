#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace OrvEngine {

// One person as the contacts engine knows them.
class UserInfo
{
public:
    UserInfo() = default;
    explicit UserInfo(quint64 uid, const QString &nickname = QString())
        : m_uid(uid)
        , m_nickname(nickname)
    { }

    quint64 uid() const { return m_uid; }
    void setUid(quint64 uid) { m_uid = uid; }
    const QString &nickname() const { return m_nickname; }
    void setNickname(const QString &nickname) { m_nickname = nickname; }
    // The name the person shows to others (their real name where the school
    // has one); may be empty.
    const QString &displayName() const { return m_displayName; }
    void setDisplayName(const QString &name) { m_displayName = name; }
    // "<country code>-<number>" or a bare number.
    const QString &telephone() const { return m_telephone; }
    void setTelephone(const QString &telephone) { m_telephone = telephone; }

private:
    quint64 m_uid = 0;
    QString m_nickname;
    QString m_displayName;
    QString m_telephone;
};

using UserInfoPtr = std::shared_ptr<UserInfo>;

} // namespace OrvEngine
