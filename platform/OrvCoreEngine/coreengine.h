#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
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

    void setCurrentUser(quint64 uid, const QString &nickName);
    void setCurrentDateTime(const QDateTime &fixed);
    void setFeatureConfigValue(const QString &key, const QVariant &value);
    // Back to a logged-out engine with the real clock.
    void reset();

private:
    CoreEngine() = default;

    quint64 m_uid = 0;
    QString m_nickName;
    QDateTime m_fixedNow;
    QHash<QString, QVariant> m_features;
    QString m_webBaseUrl;
    QString m_apiBaseUrl;
};

} // namespace OrvEngine
