/*
 * Serves canned HTTP replies over loopback. The facade keeps handlers, the request record and the
 * counters in a mutex-guarded state shared with an engine, which owns the sockets and runs on the
 * caller's thread or on one of its own. Received bytes gather in a buffer per connection,
 * parseRequest cuts requests off it, and the handler for the path picks a reply. That reply goes
 * out at once, after a delay or in timed slices, or is withheld. finishReply then frees the
 * connection for the next buffered request.
 */
#include "localhttpserver.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

Q_LOGGING_CATEGORY(lcServer, "orv.localserver")

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    // A code without an entry still goes out with its own number; only the phrase is generic.
    default:
        return "Status";
    }
}

// Largest request we accept; anything bigger is a client bug here.
constexpr int kMaxRequestBytes = 64 * 1024 * 1024;

// Handlers are looked up by the path of the request's URL, which starts with a slash, so
// "cover.png" has to be stored as "/cover.png".
QString normalisedPath(const QString &path)
{
    return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

} // namespace

// What the facade and the serving engine share; the engine may run on
// another thread, so everything here is read and written under the mutex.
struct LocalHttpServerState
{
    mutable QMutex mutex;
    QHash<QString, LocalHttpServer::Handler> handlers;
    QList<RecordedRequest> requests;
    QHash<QString, int> inFlight;
    // The peaks rise in processBuffer and come down only in clearRequests().
    QHash<QString, int> peakInFlight;
    int inFlightAll = 0;
    int peakInFlightAll = 0;
    int extraDelayMs = 0;
};

// Sockets, m_connections and m_hung are used on the serving thread alone and need no lock;
// handlers, record and counters are shared with the facade and go through m_state.
class LocalHttpServerEngine : public QObject
{
    Q_OBJECT
public:
    explicit LocalHttpServerEngine(std::shared_ptr<LocalHttpServerState> state)
        : m_state(std::move(state))
    { }

    Q_INVOKABLE bool listen(quint16 port)
    {
        // Created here and not in the constructor, which runs before moveToThread(): the server is
        // then made on the thread that serves it.
        if (!m_server) {
            m_server = new QTcpServer(this);
            connect(m_server, &QTcpServer::newConnection, this,
                    &LocalHttpServerEngine::onNewConnection);
        }
        if (m_server->isListening())
            return true;
        if (!m_server->listen(QHostAddress::LocalHost, port)) {
            qCWarning(lcServer) << "cannot listen:" << m_server->errorString();
            return false;
        }
        // Read back from the server, because port 0 asks the system for any free one.
        m_port = m_server->serverPort();
        return true;
    }

    Q_INVOKABLE void dropHung()
    {
        // The list is emptied before any socket is closed, so each hung request is counted down
        // once.
        const auto hung = m_hung;
        m_hung.clear();
        for (const auto &entry : hung) {
            // Counted down even if the client has already left and the pointer is null, since the
            // request was still in flight.
            finishInFlight(entry.second);
            if (entry.first)
                entry.first->abort();
        }
    }

    // Has to run on the serving thread, where the sockets and the server live.
    Q_INVOKABLE void shutDown()
    {
        m_hung.clear();
        // A copy of the keys, because abort() triggers the disconnected handler, which removes
        // entries from m_connections during the loop.
        const auto sockets = m_connections.keys();
        for (QTcpSocket *socket : sockets)
            socket->abort();
        delete m_server;
        m_server = nullptr;
    }

    quint16 port() const { return m_port; }

Q_SIGNALS:
    void received(const RecordedRequest &request);

private:
    struct Connection
    {
        // Bytes not yet parsed: part of a request, or whole requests waiting behind a busy reply.
        QByteArray buffer;
        // A reply still going out; later requests on the connection wait.
        bool busy = false;
    };

    void onNewConnection()
    {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            m_connections.insert(socket, Connection());
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                auto it = m_connections.find(socket);
                if (it == m_connections.end())
                    return;
                it->buffer += socket->readAll();
                processBuffer(socket);
            });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_connections.remove(socket);
                // Deleted later, not at once, because the signal comes from the socket itself,
                // possibly from within abort(). Until then a QPointer to it is not null although
                // its entry is gone.
                socket->deleteLater();
            });
        }
    }

    void processBuffer(QTcpSocket *socket)
    {
        // Several requests may arrive on one kept-alive connection; they are
        // answered one after the other, in order.
        for (;;) {
            // Looked up afresh each round: the reply just sent may have closed the connection, or
            // left it busy with a slow one.
            auto it = m_connections.find(socket);
            if (it == m_connections.end() || it->busy)
                return;
            RecordedRequest request;
            const LocalHttpServer::ParseResult parsed
                    = LocalHttpServer::parseRequest(it->buffer, request);
            if (parsed == LocalHttpServer::Incomplete)
                return;
            if (parsed == LocalHttpServer::Malformed) {
                // The request was not counted yet, so there is nothing to count down.
                socket->abort();
                return;
            }

            // HTTP/1.1 connections persist by default, so a missing header means keep-alive; only
            // "close", in any letter case, ends the connection.
            const bool keepAlive = request.headers.value("connection").toLower() != "close";
            Handler handler;
            int extraDelay = 0;
            {
                // Record, counters and handler lookup share one lock, so another thread never sees
                // a request recorded but not yet counted.
                QMutexLocker lock(&m_state->mutex);
                m_state->requests.append(request);
                // Two requests waiting on one path give count 2 and peak 2; once both are answered
                // the count is 0 and the peak still 2.
                int &count = m_state->inFlight[request.path];
                ++count;
                m_state->peakInFlight[request.path]
                        = qMax(m_state->peakInFlight.value(request.path), count);
                ++m_state->inFlightAll;
                m_state->peakInFlightAll = qMax(m_state->peakInFlightAll, m_state->inFlightAll);
                // Copied out so that it runs after the lock is released. A handler may call
                // setReply() or requests(), which take the same non-recursive mutex and would
                // deadlock.
                handler = m_state->handlers.value(request.path);
                extraDelay = m_state->extraDelayMs;
            }
            Q_EMIT received(request);

            CannedReply reply;
            if (handler) {
                reply = handler(request);
            } else {
                reply.status = 404;
                reply.body = QJsonDocument(
                                     LocalHttpServer::errorReply(
                                             404, QStringLiteral("no reply for ") + request.path))
                                     .toJson(QJsonDocument::Compact);
            }
            if (!m_connections.contains(socket))
                return;
            // Cleared in finishReply. A hanging reply never gets there, so later requests on its
            // connection stay in the buffer.
            m_connections[socket].busy = true;
            QPointer<QTcpSocket> guard(socket);
            if (reply.fate == CannedReply::Hang) {
                // The request stays in flight; the path is kept so that dropHung() can count it
                // down.
                m_hung.append({ guard, request.path });
                return;
            }
            const QString path = request.path;
            // Captures by value, since a timer may run it after this function has returned. If the
            // socket is deleted meanwhile, only the count is lowered.
            auto go = [this, guard, reply, keepAlive, path] {
                if (reply.fate == CannedReply::Drop) {
                    finishInFlight(path);
                    if (guard)
                        guard->abort();
                    return;
                }
                if (guard)
                    respond(guard, reply, keepAlive, path);
                else
                    finishInFlight(path);
            };
            // A reply delay of 200 and an extra delay of 50 wait 250 ms; with 0 and 0 the reply
            // goes out within this round and the loop takes the next request.
            const int delay = reply.delayMs + extraDelay;
            if (delay > 0) {
                // With this as context, the timer is dropped if the engine is deleted first.
                QTimer::singleShot(delay, this, go);
                return;
            }
            go();
        }
    }

    void respond(QTcpSocket *socket, const CannedReply &reply, bool keepAlive, const QString &path)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                + reasonPhrase(reply.status) + "\r\nContent-Type: " + reply.contentType
                + "\r\nContent-Length: " + QByteArray::number(reply.body.size());
        for (const auto &header : reply.headers)
            head += "\r\n" + header.first + ": " + header.second;
        head += (keepAlive ? "\r\nConnection: keep-alive" : "\r\nConnection: close");
        head += "\r\n\r\n";
        // Timed slices of one body, not HTTP chunked encoding: Content-Length already names the
        // full size. Unless both values are positive, the body goes out in one write.
        if (reply.chunkBytes > 0 && reply.chunkIntervalMs > 0 && !reply.body.isEmpty()) {
            socket->write(head);
            sendChunk(QPointer<QTcpSocket>(socket), reply, 0, keepAlive, path);
            return;
        }
        socket->write(head + reply.body);
        finishReply(socket, keepAlive, path);
    }

    // A body of 10 bytes with chunkBytes 4 goes out from offsets 0, 4 and 8. The last slice has 2
    // bytes, and next is 12, which ends it. The first slice is sent without waiting, and respond()
    // has made sure that chunkBytes is above 0, so the offset advances.
    void sendChunk(QPointer<QTcpSocket> socket, const CannedReply &reply, int offset,
                   bool keepAlive, const QString &path)
    {
        if (!socket) {
            finishInFlight(path);
            return;
        }
        socket->write(reply.body.mid(offset, reply.chunkBytes));
        const int next = offset + reply.chunkBytes;
        if (next >= reply.body.size()) {
            finishReply(socket, keepAlive, path);
            return;
        }
        QTimer::singleShot(reply.chunkIntervalMs, this,
                           [this, socket, reply, next, keepAlive, path] {
                               sendChunk(socket, reply, next, keepAlive, path);
                           });
    }

    // Runs once the last bytes are handed to the socket, which can be before the client has read
    // them.
    void finishReply(QTcpSocket *socket, bool keepAlive, const QString &path)
    {
        finishInFlight(path);
        if (!keepAlive) {
            // Unlike abort(), this lets the bytes already written go out before closing.
            socket->disconnectFromHost();
            return;
        }
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        it->busy = false;
        // Requests that came in while the connection was busy were only buffered, and no further
        // readyRead need follow, so they are started here.
        if (!it->buffer.isEmpty())
            processBuffer(socket);
    }

    // Takes the mutex itself, so the caller must not hold it. The counts stop at 0.
    void finishInFlight(const QString &path)
    {
        QMutexLocker lock(&m_state->mutex);
        int &count = m_state->inFlight[path];
        count = qMax(0, count - 1);
        m_state->inFlightAll = qMax(0, m_state->inFlightAll - 1);
    }

    using Handler = LocalHttpServer::Handler;

    std::shared_ptr<LocalHttpServerState> m_state;
    QTcpServer *m_server = nullptr;
    // Stays 0 until listen() succeeds; the facade takes 0 as not listening.
    quint16 m_port = 0;
    // The disconnected handler removes an entry before its socket is deleted, so the raw keys do
    // not dangle.
    QHash<QTcpSocket *, Connection> m_connections;
    QList<QPair<QPointer<QTcpSocket>, QString>> m_hung;
};

// Works on the whole buffer each time and leaves it untouched until a request is complete, so it
// can be called again whenever more bytes arrive.
LocalHttpServer::ParseResult LocalHttpServer::parseRequest(QByteArray &buffer,
                                                           RecordedRequest &request)
{
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return buffer.size() > kMaxRequestBytes ? Malformed : Incomplete;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 3)
        return Malformed;
    RecordedRequest parsed;
    parsed.method = requestLine.at(0);
    const QUrl target(QString::fromUtf8(requestLine.at(1)));
    // The path excludes the query, so "/a?x=1" reaches the handler for "/a".
    parsed.path = target.path();
    parsed.query = QUrlQuery(target);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        // Lines without a name before the colon are skipped. If a header is repeated, the last
        // value wins.
        if (colon > 0)
            parsed.headers.insert(line.left(colon).trimmed().toLower(),
                                  line.mid(colon + 1).trimmed());
    }
    bool lengthOk = true;
    // No Content-Length counts as 0, so a plain GET is complete at its blank line. Text that is
    // not a number is malformed.
    const qint64 length = parsed.headers.value("content-length", "0").toLongLong(&lengthOk);
    if (!lengthOk || length < 0 || length > kMaxRequestBytes)
        return Malformed;
    // "POST /a HTTP/1.1" with only "Content-Length: 5" has headerEnd 35, so total is 35 + 4 + 5 =
    // 44. Bytes beyond that belong to the next request and stay in the buffer.
    const qint64 total = headerEnd + 4 + length;
    if (buffer.size() < total)
        return Incomplete;
    parsed.body = buffer.mid(headerEnd + 4, int(length));
    buffer.remove(0, int(total));
    request = std::move(parsed);
    return Parsed;
}

QJsonObject RecordedRequest::json() const
{
    // A body that is empty, broken or not a JSON object gives an empty object, not an error.
    return QJsonDocument::fromJson(body).object();
}

QUrlQuery RecordedRequest::form() const
{
    // A form body encodes spaces as '+', which QUrlQuery keeps literally.
    QByteArray text = body;
    // Done before the text is parsed, so "a+b" becomes "a b" while an encoded plus, "%2B", is not
    // turned into a space.
    text.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(text));
}

LocalHttpServer::LocalHttpServer(QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<LocalHttpServerState>())
{
    // Needed to pass the request through a queued signal when the engine has its own thread.
    qRegisterMetaType<RecordedRequest>();
}

LocalHttpServer::~LocalHttpServer()
{
    if (!m_engine)
        return;
    if (m_thread) {
        // shutDown runs on the serving thread and is waited for; the engine is deleted only after
        // that thread has ended, as its event loop uses it until then. The server must not be
        // destroyed from the serving thread, which would wait for itself.
        QMetaObject::invokeMethod(m_engine, "shutDown", Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        delete m_engine;
        delete m_thread;
    } else {
        m_engine->shutDown();
        delete m_engine;
    }
}

bool LocalHttpServer::start(quint16 port)
{
    // A repeated call ignores its port and reports whether the first one got to listen.
    if (m_engine)
        return m_engine->port() != 0;
    m_engine = new LocalHttpServerEngine(m_state);
    connect(m_engine, &LocalHttpServerEngine::received, this, &LocalHttpServer::requestReceived);
    return m_engine->listen(port);
}

bool LocalHttpServer::startInThread(quint16 port)
{
    if (m_engine)
        return m_engine->port() != 0;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("LocalHttpServer"));
    // Created without a parent, because moveToThread() refuses an object that has one.
    m_engine = new LocalHttpServerEngine(m_state);
    m_engine->moveToThread(m_thread);
    connect(m_engine, &LocalHttpServerEngine::received, this, &LocalHttpServer::requestReceived);
    // Has to come before the blocking call, which waits for this thread's event loop to run
    // listen(). On return the port is set.
    m_thread->start();
    bool listening = false;
    QMetaObject::invokeMethod(m_engine, "listen", Qt::BlockingQueuedConnection,
                              Q_RETURN_ARG(bool, listening), Q_ARG(quint16, port));
    return listening;
}

quint16 LocalHttpServer::port() const
{
    return m_engine ? m_engine->port() : 0;
}

QUrl LocalHttpServer::baseUrl() const
{
    // The numeric address, because the server listens on IPv4 loopback only.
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
    // A fixed reply is stored as a handler, so setReply and setHandler replace each other's entry
    // for a path.
    setHandler(path, [reply](const RecordedRequest &) { return reply; });
}

void LocalHttpServer::setHandler(const QString &path, const Handler &handler)
{
    QMutexLocker lock(&m_state->mutex);
    // Applies to requests parsed from now on; a reply already chosen is not changed. An empty
    // handler counts as none and gives a 404.
    m_state->handlers.insert(normalisedPath(path), handler);
}

void LocalHttpServer::loadReplies(const QJsonObject &replies)
{
    // The replies go out with status 200; a value that is not an object becomes an empty one.
    for (auto it = replies.constBegin(); it != replies.constEnd(); ++it)
        setReply(it.key(), it.value().toObject());
}

void LocalHttpServer::clearReplies()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->handlers.clear();
}

void LocalHttpServer::setExtraDelay(int ms)
{
    QMutexLocker lock(&m_state->mutex);
    // Read once per request, so replies already waiting keep their old delay. A negative value
    // counts as 0.
    m_state->extraDelayMs = qMax(0, ms);
}

QJsonObject LocalHttpServer::okReply(const QJsonObject &data)
{
    return QJsonObject {
        { QStringLiteral("error_info"),
          QJsonObject { { QStringLiteral("errno"), 1 }, { QStringLiteral("error"), QString() } } },
        { QStringLiteral("data"), data },
    };
}

// The error is told in the body only; the HTTP status is set separately by whoever sends it.
QJsonObject LocalHttpServer::errorReply(int errorNo, const QString &error)
{
    return QJsonObject {
        { QStringLiteral("error_info"),
          QJsonObject { { QStringLiteral("errno"), errorNo },
                        { QStringLiteral("error"), error } } },
        { QStringLiteral("data"), QJsonObject() },
    };
}

CannedReply LocalHttpServer::delayed(const QJsonObject &json, int delayMs)
{
    CannedReply reply;
    reply.body = QJsonDocument(json).toJson(QJsonDocument::Compact);
    reply.delayMs = delayMs;
    return reply;
}

CannedReply LocalHttpServer::redirect(const QByteArray &target)
{
    CannedReply reply;
    reply.status = 302;
    reply.contentType = "text/plain";
    reply.headers.append({ QByteArrayLiteral("Location"), target });
    return reply;
}

CannedReply LocalHttpServer::noContent()
{
    CannedReply reply;
    reply.status = 204;
    reply.contentType = "text/plain";
    return reply;
}

CannedReply LocalHttpServer::attachment(const QByteArray &fileName, const QByteArray &body)
{
    CannedReply reply;
    reply.contentType = "application/octet-stream";
    reply.body = body;
    reply.headers.append({ QByteArrayLiteral("Content-Disposition"),
                           "attachment; filename=\"" + fileName + '"' });
    return reply;
}

QList<RecordedRequest> LocalHttpServer::requests() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

QList<RecordedRequest> LocalHttpServer::requestsFor(const QString &path) const
{
    const QString wanted = normalisedPath(path);
    QMutexLocker lock(&m_state->mutex);
    QList<RecordedRequest> found;
    for (const RecordedRequest &r : qAsConst(m_state->requests)) {
        if (r.path == wanted)
            found.append(r);
    }
    return found;
}

void LocalHttpServer::clearRequests()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->requests.clear();
    // Peaks restart from what is still open, not from 0: with two requests waiting, the new peak
    // is already 2.
    m_state->peakInFlight = m_state->inFlight;
    m_state->peakInFlightAll = m_state->inFlightAll;
}

int LocalHttpServer::inFlight(const QString &path) const
{
    QMutexLocker lock(&m_state->mutex);
    // An empty path means all paths, so the root has to be asked for as "/".
    return path.isEmpty() ? m_state->inFlightAll : m_state->inFlight.value(normalisedPath(path));
}

int LocalHttpServer::peakInFlight(const QString &path) const
{
    QMutexLocker lock(&m_state->mutex);
    return path.isEmpty() ? m_state->peakInFlightAll
                          : m_state->peakInFlight.value(normalisedPath(path));
}

void LocalHttpServer::dropHung()
{
    if (!m_engine)
        return;
    // Blocks until the engine is done, so the counts are up to date on return. With a serving
    // thread of its own, calling this from a handler would deadlock.
    QMetaObject::invokeMethod(m_engine, "dropHung",
                              m_thread ? Qt::BlockingQueuedConnection : Qt::DirectConnection);
}

#include "localhttpserver.moc"
