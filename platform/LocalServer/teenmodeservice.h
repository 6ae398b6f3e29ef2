#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

class LocalHttpServer;

// The server's teen mode of one account, played on a loopback server: the
// password, the wrong tries left today, and the restrictions last saved.
// Installs the five "/usercenter/young/" paths; a path can be made to
// answer with a reply of the caller's choosing instead.
class TeenModeService
{
public:
    static constexpr const char *setPasswordPath = "/usercenter/young/setPassword";
    static constexpr const char *checkPasswordPath = "/usercenter/young/checkPassword";
    static constexpr const char *resetPasswordPath = "/usercenter/young/resetPassword";
    static constexpr const char *setConfigPath = "/usercenter/young/setConfig";
    static constexpr const char *closePath = "/usercenter/young/close";

    // The service must outlive the server's use of it.
    void install(LocalHttpServer &server);

    QString password;
    int triesLeft = 3;
    // The "configs" object of the last setConfig that was accepted.
    QJsonObject configs;
    // Path -> the reply it gives in place of the service's own.
    QHash<QString, QJsonObject> overrides;
};
