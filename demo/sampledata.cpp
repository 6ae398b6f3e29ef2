#include "sampledata.h"

#include "coreengine.h"
#include "localhttpserver.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDemo, "orv.demo")

namespace SampleData {

QJsonObject read(const QString &fileName)
{
    QFile file(fileName.isEmpty() ? QStringLiteral(":/demo/data/sample.json") : fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDemo) << "cannot open sample data" << file.fileName();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        qCWarning(lcDemo) << "sample data" << file.fileName() << error.errorString();
    return doc.object();
}

void load(const QJsonObject &data, LocalHttpServer *server)
{
    auto *core = OrvEngine::CoreEngine::instance();
    const QJsonObject user = data.value(QStringLiteral("currentUser")).toObject();
    core->setCurrentUser(user.value(QStringLiteral("uid")).toString().toULongLong(),
                         user.value(QStringLiteral("nickname")).toString());
    const QJsonObject features = data.value(QStringLiteral("features")).toObject();
    for (auto it = features.constBegin(); it != features.constEnd(); ++it)
        core->setFeatureConfigValue(it.key(), it.value().toVariant());

    if (server)
        server->loadReplies(data.value(QStringLiteral("server")).toObject());
}

} // namespace SampleData
