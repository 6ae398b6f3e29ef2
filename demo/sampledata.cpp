/*
 * Reads a data set from a named file or the embedded sample, then hands it to the engines through
 * DataSetLoader and its "server" part to the local server. The replies are loaded only once the
 * engines have accepted the data.
 */
#include "sampledata.h"

#include "datasetloader.h"
#include "localhttpserver.h"

#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDemo, "orv.demo")

namespace SampleData {

QJsonObject read(const QString &fileName, QString *errorString)
{
    QFile file(fileName.isEmpty() ? QStringLiteral(":/demo/data/sample.json") : fileName);
    QString error;
    QJsonObject data;
    if (!file.open(QIODevice::ReadOnly))
        error = QStringLiteral("cannot open %1: %2").arg(file.fileName(), file.errorString());
    else
        data = DataSetLoader::parse(file.readAll(), &error);
    // errorString is written on failure only, so callers must pass in an empty string to tell
    // success by it.
    if (!error.isEmpty()) {
        qCWarning(lcDemo).noquote() << "sample data:" << error;
        if (errorString)
            *errorString = error;
    }
    return data;
}

bool load(const QJsonObject &data, LocalHttpServer *server, QString *errorString)
{
    if (!DataSetLoader::load(data, errorString)) {
        DataSetLoader::clear();
        return false;
    }
    if (server)
        server->loadReplies(data.value(QStringLiteral("server")).toObject());
    return true;
}

} // namespace SampleData
