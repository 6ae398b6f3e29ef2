#include "localhttpserver.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>

Q_LOGGING_CATEGORY(lcServer, "orv.localserver")

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Largest request we accept; anything bigger is a client bug here.
constexpr int kMaxRequestBytes = 64 * 1024 * 1024;

} // namespace

QJsonObject RecordedRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}

QUrlQuery RecordedRequest::form() const
{
    // A form body encodes spaces as '+', which QUrlQuery keeps literally.
    QByteArray text = body;
    text.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(text));
}

LocalHttpServer::LocalHttpServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::start(quint16 port)
{
    if (m_server->isListening())
        return true;
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        qCWarning(lcServer) << "cannot listen:" << m_server->errorString();
        return false;
    }
    return true;
}

quint16 LocalHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl LocalHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()));
}

void LocalHttpServer::setReply(const QString &path, const QJsonObject &json, int status)
{
    CannedReply reply;
    reply.status = status;
    reply.body = QJsonDocument(json).toJson(QJsonDocument::Compact);
    setReply(path, reply);
}

void LocalHttpServer::setReply(const QString &path, const CannedReply &reply)
{
    setHandler(path, [reply](const RecordedRequest &) { return reply; });
}

void LocalHttpServer::setHandler(const QString &path, const Handler &handler)
{
    m_handlers.insert(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path, handler);
}

void LocalHttpServer::loadReplies(const QJsonObject &replies)
{
    for (auto it = replies.constBegin(); it != replies.constEnd(); ++it)
        setReply(it.key(), it.value().toObject());
}

void LocalHttpServer::clearReplies()
{
    m_handlers.clear();
}

QJsonObject LocalHttpServer::okReply(const QJsonObject &data)
{
    return QJsonObject {
        { QStringLiteral("error_info"),
          QJsonObject { { QStringLiteral("errno"), 1 }, { QStringLiteral("error"), QString() } } },
        { QStringLiteral("data"), data },
    };
}

QJsonObject LocalHttpServer::errorReply(int errorNo, const QString &error)
{
    return QJsonObject {
        { QStringLiteral("error_info"),
          QJsonObject { { QStringLiteral("errno"), errorNo },
                        { QStringLiteral("error"), error } } },
        { QStringLiteral("data"), QJsonObject() },
    };
}

QList<RecordedRequest> LocalHttpServer::requestsFor(const QString &path) const
{
    const QString wanted = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    QList<RecordedRequest> found;
    for (const RecordedRequest &r : m_requests) {
        if (r.path == wanted)
            found.append(r);
    }
    return found;
}

void LocalHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();

    // Several requests may arrive on one kept-alive connection.
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            if (buffer.size() > kMaxRequestBytes)
                socket->abort();
            return;
        }
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() < 3) {
            socket->abort();
            return;
        }
        RecordedRequest request;
        request.method = requestLine.at(0);
        const QUrl target(QString::fromUtf8(requestLine.at(1)));
        request.path = target.path();
        request.query = QUrlQuery(target);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(),
                                       line.mid(colon + 1).trimmed());
        }
        bool lengthOk = true;
        const qint64 length = request.headers.value("content-length", "0").toLongLong(&lengthOk);
        if (!lengthOk || length < 0 || length > kMaxRequestBytes) {
            socket->abort();
            return;
        }
        const qint64 total = headerEnd + 4 + length;
        if (buffer.size() < total)
            return;
        request.body = buffer.mid(headerEnd + 4, int(length));
        buffer.remove(0, int(total));

        const bool keepAlive = request.headers.value("connection").toLower() != "close";
        m_requests.append(request);
        respond(socket, request, keepAlive);
        Q_EMIT requestReceived(request);
        if (!keepAlive)
            return;
    }
}

void LocalHttpServer::respond(QTcpSocket *socket, const RecordedRequest &request, bool keepAlive)
{
    CannedReply reply;
    const auto handler = m_handlers.constFind(request.path);
    if (handler != m_handlers.constEnd()) {
        reply = handler.value()(request);
    } else {
        reply.status = 404;
        reply.body = QJsonDocument(errorReply(404, QStringLiteral("no reply for ") + request.path))
                             .toJson(QJsonDocument::Compact);
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
            + reasonPhrase(reply.status) + "\r\nContent-Type: " + reply.contentType
            + "\r\nContent-Length: " + QByteArray::number(reply.body.size())
            + (keepAlive ? "\r\nConnection: keep-alive" : "\r\nConnection: close") + "\r\n\r\n";
    socket->write(head + reply.body);
    if (!keepAlive)
        socket->disconnectFromHost();
}
