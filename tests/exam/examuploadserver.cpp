/*
 * Answers uploads on both routes with one handler: it takes the file name out of the recorded
 * request, looks up the fate stored for that name and builds the reply from it. Fates and the
 * delay are written by the test and read while answering, both under m_mutex, so a test may change
 * them at any time; a change affects only answers built after it.
 */
#include "examuploadserver.h"

#include "orvhttpmanager.h"

#include <QImage>
#include <QJsonDocument>
#include <QRegularExpression>

QString uploadedFileName(const RecordedRequest &request)
{
    // Object storage carries the name in the query, so percent escapes are decoded. The other
    // route has it in the body's part header: filename="a.png" gives a.png, and a body without
    // such a header gives an empty name.
    if (request.path == ExamUploadServer::cosPath())
        return request.query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
    static const QRegularExpression fileName(QStringLiteral("filename=\"([^\"]*)\""));
    return fileName.match(QString::fromUtf8(request.body)).captured(1);
}

ExamUploadServer::ExamUploadServer()
{
    m_server.start();
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
    for (const QString &path : { nasPath(), cosPath() }) {
        m_server.setHandler(path, [this](const RecordedRequest &request) {
            return answer(uploadedFileName(request));
        });
    }
}

void ExamUploadServer::setFate(const QString &fileName, Fate fate)
{
    QMutexLocker locker(&m_mutex);
    m_fates.insert(fileName, fate);
}

void ExamUploadServer::setDelay(int milliseconds)
{
    QMutexLocker locker(&m_mutex);
    m_delay = milliseconds;
}

QString ExamUploadServer::makeImage(const QString &fileName)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = m_dir.filePath(fileName);
    image.save(path, "PNG");
    return path;
}

QStringList ExamUploadServer::uploads(const QString &path) const
{
    QStringList names;
    for (const RecordedRequest &request : m_server.requestsFor(path))
        names.append(uploadedFileName(request));
    return names;
}

CannedReply ExamUploadServer::answer(const QString &fileName)
{
    QMutexLocker locker(&m_mutex);
    CannedReply reply;
    reply.delayMs = m_delay;
    QJsonObject json;
    // A file without a stored fate succeeds. Hang leaves json empty and sets only the reply's own
    // fate.
    switch (m_fates.value(fileName, Fate::Succeed)) {
    case Fate::Succeed:
        json = LocalHttpServer::okReply({ { QStringLiteral("imageUrl"), url(fileName) } });
        break;
    case Fate::Refuse:
        json = LocalHttpServer::errorReply(30001, QStringLiteral("refused"));
        break;
    case Fate::NoUrl:
        json = LocalHttpServer::okReply();
        break;
    case Fate::Hang:
        reply.fate = CannedReply::Hang;
        break;
    }
    reply.body = QJsonDocument(json).toJson(QJsonDocument::Compact);
    return reply;
}
