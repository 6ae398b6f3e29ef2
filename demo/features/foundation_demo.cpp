/*
 * Posts one form field to a path on the local server and logs the error number and the JSON data
 * of the answer as one line. The callback holds only a guarded pointer to the host.
 */
#include "demohost.h"

#include "localhttpserver.h"
#include "orvhttpmanager.h"

#include <QJsonDocument>

ORV_DEMO_ENTRY(QStringLiteral("Foundation"), QStringLiteral("Ask the local server"),
               [](DemoHost &host) {
                   // Becomes null when the host is destroyed, so a late reply is dropped.
                   QPointer<DemoHost> guard(&host);
                   OrvHttpManager::noSetHeaderCommonPost(
                           { { QStringLiteral("appName"), QStringLiteral("cloudDisk") } },
                           [guard](QSharedPointer<ResponsePod> reply) {
                               if (!guard)
                                   return;
                               // The JSON goes in last, so a "%1" inside the data is not taken for
                               // a placeholder.
                               guard->log(
                                       QStringLiteral("reply errno=%1 data=%2")
                                               .arg(reply->errorNo)
                                               .arg(QString::fromUtf8(
                                                       QJsonDocument(reply->data)
                                                               .toJson(QJsonDocument::Compact))));
                           },
                           QStringLiteral("/coreapi/app/getByName"));
               });
