#include "sampledata.h"

#include "datasetloader.h"
#include "localhttpserver.h"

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
    DataSetLoader::load(data);
    if (server)
        server->loadReplies(data.value(QStringLiteral("server")).toObject());
}

} // namespace SampleData
