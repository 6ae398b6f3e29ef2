/*
 * Fetches one address with a GET and streams the body into a QSaveFile or into memory. download()
 * clears what an earlier run left, opens the target and starts the reply. From there
 * readAvailable() moves the bytes, on readyRead or, under a limit, once a second, and onFinished()
 * takes the rest and commits the file. Failures go through fail(), which tears the transfer down
 * with abort() before it emits error. A non-null m_reply marks a running transfer, so the handlers
 * check it first.
 */
#include "filedownloader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

FileDownloader::FileDownloader(QObject *parent, const QSet<QString> &headers)
    : QObject(parent)
    , m_headers(headers)
{ }

FileDownloader::~FileDownloader()
{
    if (m_reply)
        m_reply->abort();
    delete m_file;
}

void FileDownloader::download(QNetworkRequest::CacheLoadControl cache)
{
    abort();
    m_data.clear();
    m_received = 0;
    m_speed = 0;
    m_startedMs = QDateTime::currentMSecsSinceEpoch();
    if (!m_url.isValid()) {
        // Reported on the next turn, as any other outcome.
        QTimer::singleShot(0, this, [this] {
            fail(QNetworkReply::ProtocolUnknownError, QStringLiteral("no address to download"));
        });
        return;
    }
    if (!m_location.isEmpty()) {
        // QSaveFile does not create missing folders, so the path is made first.
        QDir().mkpath(QFileInfo(m_location).absolutePath());
        m_file = new QSaveFile(m_location);
        if (!m_file->open(QIODevice::WriteOnly)) {
            // Taken now because the report comes a turn later, when m_file may already be gone.
            const QString why = m_file->errorString();
            QTimer::singleShot(0, this, [this, why] {
                fail(-1, QStringLiteral("cannot write %1: %2").arg(m_location, why));
            });
            return;
        }
    }

    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, cache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const QString &header : qAsConst(m_headers)) {
        // Split at the first colon only, so "X-Ref: a:b" gives the name "X-Ref" and the value
        // "a:b". An entry without a colon, or with nothing before it, is skipped.
        const int colon = header.indexOf(QLatin1Char(':'));
        if (colon > 0)
            request.setRawHeader(header.left(colon).trimmed().toUtf8(),
                                 header.mid(colon + 1).trimmed().toUtf8());
    }
    // A manager of its own: downloaders also work in threads of their own
    // (the print worker's), where the GUI thread's manager cannot serve.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    m_reply = m_network->get(request);
    if (m_limit > 0) {
        // The reply holds at most a second's worth; a timer takes it out at
        // the allowed pace.
        m_reply->setReadBufferSize(m_limit);
        m_pace = new QTimer(this);
        m_pace->setInterval(1000);
        connect(m_pace, &QTimer::timeout, this, &FileDownloader::readAvailable);
        m_pace->start();
    } else {
        connect(m_reply, &QNetworkReply::readyRead, this, &FileDownloader::readAvailable);
    }
    connect(m_reply, &QNetworkReply::finished, this, &FileDownloader::onFinished);
}

void FileDownloader::abort()
{
    if (m_pace) {
        m_pace->deleteLater();
        m_pace = nullptr;
    }
    if (m_reply) {
        // m_reply is cleared and the signals are cut before the reply is aborted, because
        // QNetworkReply::abort() emits finished, which would otherwise run onFinished() and report
        // an error for a deliberate stop.
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // Deleting a QSaveFile that was not committed discards its temporary file; a file already at
    // the location stays as it was.
    delete m_file;
    m_file = nullptr;
}

void FileDownloader::readAvailable()
{
    if (!m_reply)
        return;
    const QByteArray chunk = m_limit > 0 ? m_reply->read(m_limit) : m_reply->readAll();
    if (chunk.isEmpty())
        return;
    m_received += chunk.size();
    if (m_file) {
        if (m_file->write(chunk) != chunk.size()) {
            fail(-1, QStringLiteral("cannot write %1: %2").arg(m_location, m_file->errorString()));
            return;
        }
    } else {
        m_data.append(chunk);
    }
    if (m_calcSpeed) {
        // At least 1 ms, so the division holds for a chunk that arrives at once. 500000 bytes
        // after 2000 ms give 250000 bytes per second.
        const qint64 elapsed = qMax<qint64>(1, QDateTime::currentMSecsSinceEpoch() - m_startedMs);
        m_speed = m_received * 1000 / elapsed;
    }
    // Without a Content-Length the header reads as 0 and the total equals the bytes received, so a
    // listener never sees received above total.
    const qint64 total = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    Q_EMIT progress(m_received, qMax<qint64>(total, m_received));
}

void FileDownloader::onFinished()
{
    if (!m_reply)
        return;
    // Qt reports HTTP statuses such as 404 as errors too, so a server's error page is never
    // committed to the location.
    if (m_reply->error() != QNetworkReply::NoError) {
        const int code = m_reply->error();
        const QString message = m_reply->errorString();
        fail(code, message);
        return;
    }
    // With a pace, what is left is taken at once: the transfer is over.
    while (m_reply && m_reply->bytesAvailable() > 0) {
        // readAvailable() reads everything only when the limit is 0; the caller's limit is put
        // back for the next download.
        const qint64 limit = m_limit;
        m_limit = 0;
        readAvailable();
        m_limit = limit;
    }
    // A failed write inside readAvailable() has already gone through fail(), which cleared
    // m_reply; finished must not follow that error.
    if (!m_reply)
        return;
    if (m_file && !m_file->commit()) {
        fail(-1, QStringLiteral("cannot write %1: %2").arg(m_location, m_file->errorString()));
        return;
    }
    delete m_file;
    m_file = nullptr;
    // The file is committed by now, so this only releases the reply and the timer; isRunning() is
    // false when finished is emitted.
    abort();
    Q_EMIT finished();
}

void FileDownloader::fail(int code, const QString &message)
{
    abort();
    Q_EMIT error(code, message);
}
