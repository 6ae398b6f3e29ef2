#pragma once

#include <QObject>
#include <QString>

namespace OrvEngine {

// The client's login: whether the user is logged in, what the server said
// about upgrades when the client checked in, and the check-in's forced
// upgrade notice.
class LoginObject : public QObject
{
    Q_OBJECT
public:
    explicit LoginObject(QObject *parent = nullptr);
    ~LoginObject() override;

    bool isLogined() const { return m_logined; }
    void setLogined(bool logined) { m_logined = logined; }
    // The server suggests (does not force) an upgrade to this client.
    bool isNeedShowUpgradeSuggest() const { return m_upgradeSuggest; }
    void setNeedShowUpgradeSuggest(bool suggest) { m_upgradeSuggest = suggest; }

Q_SIGNALS:
    // The server refuses this version: the reply code, the text to show,
    // the version to install, where to get it and its plain-text notes.
    void signalCheckInForce(uint respCode, const QString &hintMsg, const QString &version,
                            const QString &downloadLink, const QString &plain);

private:
    bool m_logined = false;
    bool m_upgradeSuggest = false;
};

} // namespace OrvEngine
