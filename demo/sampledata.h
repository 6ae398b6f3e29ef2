#pragma once

#include <QJsonObject>
#include <QString>

class LocalHttpServer;

// Fills the stand-in engines and the local server from a sample data set
// (the embedded one unless a file is named), in DataSetLoader's form plus
// the "server" replies.
namespace SampleData {

// Both leave in errorString why a data set cannot be read or loaded; a
// data set that fails to load leaves the engines empty.
QJsonObject read(const QString &fileName = QString(), QString *errorString = nullptr);
bool load(const QJsonObject &data, LocalHttpServer *server, QString *errorString = nullptr);

} // namespace SampleData
