#pragma once

#include <QJsonObject>
#include <QString>

class LocalHttpServer;

// Fills the stand-in engines and the local server from a sample data set
// (the embedded one unless a file is named), in DataSetLoader's form plus
// the "server" replies.
namespace SampleData {

QJsonObject read(const QString &fileName = QString());
void load(const QJsonObject &data, LocalHttpServer *server);

} // namespace SampleData
