/*
 * Sends a 64-bit id through a JSON round trip against the demo's local server. The handler returns
 * the request body as a plain string next to four fixed test values. The callback parses that
 * string itself and passes each value through JsonNumbers::read, where an empty result is logged
 * as a fixed text instead of a number.
 */
#include "demohost.h"

#include "jsonvalues/jsonnumbers_p.h"

#include "localhttpserver.h"
#include "orvhttpmanager.h"

#include <QJsonDocument>
#include <QPointer>

// A lesson id past 2^53 sent to the server and read back from what it
// received, beside values a careless server may put where an id goes.
ORV_DEMO_ENTRY(
        QStringLiteral("Foundation"), QStringLiteral("Ids with every digit"), [](DemoHost &host) {
            const QString path = QStringLiteral("/demo/echoLesson");
            host.server()->setHandler(path, [](const RecordedRequest &request) {
                // The raw body travels as a string, so its digits reach the callback exactly as
                // sent and not as a number of the reply.
                const QJsonObject data {
                    { QStringLiteral("received"), QString::fromUtf8(request.body) },
                    { QStringLiteral("asText"), QStringLiteral("1234567890123456789") },
                    { QStringLiteral("huge"), 1e30 },
                    { QStringLiteral("fraction"), 2.5 },
                    { QStringLiteral("word"), QStringLiteral("seven") },
                };
                CannedReply reply;
                reply.body = QJsonDocument(LocalHttpServer::okReply(data)).toJson();
                return reply;
            });
            // A double cannot hold this value: near it doubles lie 256 apart, and the nearest one
            // is 1234567890123456768, which is 21 less.
            const qint64 lessonId = 1234567890123456789;
            host.log(QStringLiteral("sending lessonId %1").arg(lessonId));
            QPointer<DemoHost> guard(&host);
            OrvHttpManager::noSetHeaderCommonPost(
                    { { QStringLiteral("lessonId"), lessonId } },
                    [guard](QSharedPointer<ResponsePod> reply) {
                        // The reply comes later, when the host may already be gone.
                        if (!guard)
                            return;
                        const QJsonObject data = reply->getDataJsonObject();
                        const QString received = data.value("received").toString();
                        guard->log(QStringLiteral("the server received %1").arg(received));
                        const auto show = [](const QJsonValue &value) {
                            const std::optional<qint64> id = JsonNumbers::read<qint64>(value);
                            return id ? QString::number(*id) : QStringLiteral("a bad reply, no id");
                        };
                        // A body that does not parse gives an empty object, and the absent key an
                        // undefined value, which goes through the same reader.
                        guard->log(QStringLiteral("read back: %1")
                                           .arg(show(QJsonDocument::fromJson(received.toUtf8())
                                                             .object()
                                                             .value("lessonId"))));
                        for (const char *key : { "asText", "huge", "fraction", "word" })
                            guard->log(QStringLiteral("%1 reads as %2")
                                               .arg(QLatin1String(key),
                                                    show(data.value(QLatin1String(key)))));
                    },
                    path);
        });
