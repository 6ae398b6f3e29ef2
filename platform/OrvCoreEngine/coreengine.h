#pragma once

#include "loginobject.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace OrvEngine {

// The client's core engine: who is logged in, the server's clock and the
// server-side feature switches. An in-memory store here; the host fills it.
class CoreEngine : public QObject
{
    Q_OBJECT
public:
    static CoreEngine *instance();

    quint64 currentUid() const { return m_uid; }
    quint64 getUid() const { return m_uid; }
    QString currentNickName() const { return m_nickName; }
    // The server's idea of now; a fixed value when one was set.
    QDateTime currentDateTime() const;
    QVariant featureConfigValue(const QString &key,
                                const QVariant &defaultValue = QVariant()) const;

    // Base address of the web server, without a trailing slash.
    QString getWebBaseUrl() const { return m_webBaseUrl; }
    void setWebBaseUrl(const QString &url) { m_webBaseUrl = url; }
    // Address of the web API of the server the client is signed in to;
    // request paths are joined to it.
    QString getApiBaseUrl() const { return m_apiBaseUrl; }
    void setApiBaseUrl(const QString &url) { m_apiBaseUrl = url; }
    // The names the sharing code calls these by.
    QString getNickname() const { return m_nickName; }
    // The account's login name, which differs from the nickname others see.
    QString getUserName() const { return m_userName; }
    void setUserName(const QString &userName) { m_userName = userName; }
    // The server's clock in seconds since the epoch.
    qint64 getServerTime() const { return currentDateTime().toSecsSinceEpoch(); }
    // The account may not send chat messages (a restricted account).
    bool isChatSendingDisabled() const { return m_chatSendingDisabled; }
    void setChatSendingDisabled(bool disabled) { m_chatSendingDisabled = disabled; }

    void setCurrentUser(quint64 uid, const QString &nickName);
    void setCurrentDateTime(const QDateTime &fixed);
    void setFeatureConfigValue(const QString &key, const QVariant &value);
    // Back to a logged-out engine with the real clock.
    void reset();

    // The login of this session; null until the client has made one.
    LoginObject *loginObject() const { return m_session.login; }
    void setLoginObject(LoginObject *login) { m_session.login = login; }
    QString currentAccount() const { return m_session.account; }
    void setCurrentAccount(const QString &account) { m_session.account = account; }
    QString macAddress() const { return m_session.macAddress; }
    void setMacAddress(const QString &address) { m_session.macAddress = address; }
    // Values the server keeps for this user ("userGuidance" ...).
    QVariant userConfig(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setUserConfig(const QString &key, const QVariant &value);

    // The gray release of the next version: offered to this user, forced
    // on them, already installed here; its texts, and whether its prompt
    // may offer to stop reminding.
    bool isGrayRelease() const { return m_session.grayRelease; }
    bool isGrayForceUpgrade() const { return m_session.grayForced; }
    bool isGrayVersionInstalled() const { return m_session.grayInstalled; }
    void getGrayReleaseInfo(QString &version, QString &description, bool &canStopReminders) const;
    void setGrayRelease(bool offered, bool forced, bool installed, bool canStopReminders = false);

    bool isWeakPassword() const { return m_session.weakPassword; }
    void setWeakPassword(bool weak) { m_session.weakPassword = weak; }

    // How far the account's school is verified: a member of a school, of a
    // non-school organisation, one applied for and not yet joined; and the
    // school's verification state (1 and 3 unverified).
    bool isSchoolUser() const { return m_session.schoolUser; }
    bool isOrganizationUser() const { return m_session.organizationUser; }
    bool hasAppliedSchool() const { return m_session.appliedSchool; }
    int schoolAuthState() const { return m_session.schoolAuthState; }
    void setSchoolAuth(bool schoolUser, bool organizationUser, bool appliedSchool, int state);

    // Asks the server about the client's next version; the answer comes as
    // finishGetUpgradeInfo. Here it only counts the requests.
    void requestGetUpgradeInfo() { ++m_upgradeInfoRequests; }
    int upgradeInfoRequests() const { return m_upgradeInfoRequests; }

Q_SIGNALS:
    // The next version: (version code, version, the update package's
    // address, its description, its checksum).
    void finishGetUpgradeInfo(quint64 versionCode, QString version, QString packageUrl,
                              QString description, QString checksum);
    // The login's system messages are in; sent once per connection.
    void signalsSysMsgSyncFinised();
    // The connection to the server was lost and made again.
    void signalBasicReconnected();
    void signalWebDataChanged(const QString &webData);
    void signalUserInfoGet();
    void signalSchoolInfoGetFinished();

private:
    CoreEngine() = default;

    quint64 m_uid = 0;
    QString m_nickName;
    QDateTime m_fixedNow;
    QHash<QString, QVariant> m_features;
    QString m_webBaseUrl;
    QString m_apiBaseUrl;

    struct Session
    {
        QPointer<LoginObject> login;
        QString account;
        QString macAddress;
        QHash<QString, QVariant> userConfig;
        bool grayRelease = false;
        bool grayForced = false;
        bool grayInstalled = false;
        bool grayCanStopReminders = false;
        bool weakPassword = false;
        bool schoolUser = false;
        bool organizationUser = false;
        bool appliedSchool = false;
        int schoolAuthState = 0;
    };
    Session m_session;
    QString m_userName;
    bool m_chatSendingDisabled = false;
    int m_upgradeInfoRequests = 0;
};

} // namespace OrvEngine
