#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class QTcpServer;
class QTcpSocket;

struct RecordedRequest
{
    QByteArray method;
    QString path;
    QUrlQuery query;
    // Header names in lower case.
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;

    QJsonObject json() const;
    // Parameters of an application/x-www-form-urlencoded body.
    QUrlQuery form() const;
};

struct CannedReply
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
};

// A small HTTP/1.1 server on 127.0.0.1 that answers each path with a canned
// reply and records every request it was sent, in arrival order.
class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<CannedReply(const RecordedRequest &)>;

    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    // Listens on the given port, or a free one for 0.
    bool start(quint16 port = 0);
    quint16 port() const;
    QUrl baseUrl() const;

    void setReply(const QString &path, const QJsonObject &json, int status = 200);
    void setReply(const QString &path, const CannedReply &reply);
    void setHandler(const QString &path, const Handler &handler);
    // A JSON object of path -> reply object, as the sample data holds it.
    void loadReplies(const QJsonObject &replies);
    void clearReplies();

    // {"error_info": {"errno": 1, "error": ""}, "data": data}: the server
    // reports success with the error number 1.
    static QJsonObject okReply(const QJsonObject &data = QJsonObject());
    static QJsonObject errorReply(int errorNo, const QString &error);

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requestsFor(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void requestReceived(const RecordedRequest &request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const RecordedRequest &request, bool keepAlive);

    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QHash<QString, Handler> m_handlers;
    QList<RecordedRequest> m_requests;
};
