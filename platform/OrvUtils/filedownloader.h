#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;
class QTimer;

// Downloads one address, into a file when a location is set, otherwise
// into memory (downloadedData). Exactly one of finished and error follows
// each download call. The file appears whole or not at all: it is written
// under a temporary name beside the location and takes the location's
// place (replacing a file there) only when the download is complete.
class FileDownloader : public QObject
{
    Q_OBJECT
public:
    // headers: extra request headers, each "Name: value".
    explicit FileDownloader(QObject *parent = nullptr, const QSet<QString> &headers = {});
    ~FileDownloader() override;

    void setTargetUrl(const QUrl &url) { m_url = url; }
    QUrl targetUrl() const { return m_url; }
    void setFileLocation(const QString &path) { m_location = path; }
    QString fileLocation() const { return m_location; }
    // Bytes per second, 0 for no limit.
    void setDownloadLimit(qint64 bytesPerSecond) { m_limit = qMax<qint64>(0, bytesPerSecond); }
    qint64 downloadLimit() const { return m_limit; }
    // Keeps speed() up to date while downloading.
    void setCalcSpeed(bool calc) { m_calcSpeed = calc; }
    // Bytes per second over the download so far.
    qint64 speed() const { return m_speed; }

    void download(QNetworkRequest::CacheLoadControl cache = QNetworkRequest::PreferNetwork);
    void abort();
    bool isRunning() const { return !m_reply.isNull(); }

    // What a download without a file location received.
    QByteArray downloadedData() const { return m_data; }
    void clearDownloadedData() { m_data.clear(); }

Q_SIGNALS:
    void progress(qint64 received, qint64 total);
    void finished();
    // code: the network error, or -1 when the file could not be written.
    void error(int code, QString message);

private:
    void readAvailable();
    void onFinished();
    void fail(int code, const QString &message);

    QUrl m_url;
    QString m_location;
    QSet<QString> m_headers;
    qint64 m_limit = 0;
    bool m_calcSpeed = false;
    qint64 m_speed = 0;
    qint64 m_received = 0;
    qint64 m_startedMs = 0;
    QByteArray m_data;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QSaveFile *m_file = nullptr;
    QTimer *m_pace = nullptr;
};
