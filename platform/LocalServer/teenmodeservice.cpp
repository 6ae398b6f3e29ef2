/*
 * Plays a teen-mode account: install() registers a handler for each path, and the handlers share
 * the service's members, so a password set through one path is what others check. An entry in
 * overrides replaces a path's answer, and no member changes then. The handlers run on the server's
 * serving thread and take no lock on these members.
 */
#include "teenmodeservice.h"

#include "localhttpserver.h"

#include <QJsonDocument>

#include <functional>

namespace {

CannedReply json(const QJsonObject &object)
{
    CannedReply reply;
    reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return reply;
}

} // namespace

void TeenModeService::install(LocalHttpServer &server)
{
    // A wrong password costs a try; the reply says how many are left.
    const auto wrongPassword = [this] {
        // From 3 the replies report 2, 1, 0 and then stay at 0. A correct password does not
        // restore the tries.
        triesLeft = qMax(0, triesLeft - 1);
        QJsonObject reply = LocalHttpServer::errorReply(20502, QStringLiteral("wrong password"));
        reply.insert(QStringLiteral("data"), QJsonObject { { QStringLiteral("num"), triesLeft } });
        return json(reply);
    };
    const auto route = [this, &server](const char *pathText,
                                       std::function<CannedReply(const QJsonObject &)> answer) {
        const QString path = QString::fromLatin1(pathText);
        server.setHandler(path, [this, path, answer](const RecordedRequest &request) {
            // Looked up for each request, so overrides can change after install().
            const auto it = overrides.constFind(path);
            if (it != overrides.constEnd())
                return json(*it);
            return answer(request.json());
        });
    };
    const auto passwordOf = [](const QJsonObject &params) {
        return params.value(QStringLiteral("password")).toString();
    };
    route(setPasswordPath, [this, passwordOf](const QJsonObject &params) {
        // Replaces the password without asking for the old one.
        password = passwordOf(params);
        return json(LocalHttpServer::okReply());
    });
    route(checkPasswordPath, [this, passwordOf, wrongPassword](const QJsonObject &params) {
        return passwordOf(params) == password ? json(LocalHttpServer::okReply()) : wrongPassword();
    });
    route(resetPasswordPath, [this, passwordOf, wrongPassword](const QJsonObject &params) {
        if (passwordOf(params) != password)
            return wrongPassword();
        password = params.value(QStringLiteral("newPassword")).toString();
        return json(LocalHttpServer::okReply());
    });
    route(setConfigPath, [this, passwordOf](const QJsonObject &params) {
        // Unlike the check and the reset, a wrong password here costs no try.
        if (passwordOf(params) != password)
            return json(LocalHttpServer::errorReply(20502, QStringLiteral("wrong password")));
        // The configs arrive as a string that itself holds JSON, hence the second parse;
        // unreadable text leaves an empty object.
        configs = QJsonDocument::fromJson(
                          params.value(QStringLiteral("configs")).toString().toUtf8())
                          .object();
        return json(LocalHttpServer::okReply());
    });
    route(closePath, [](const QJsonObject &) { return json(LocalHttpServer::okReply()); });
}
