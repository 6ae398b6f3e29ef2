#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

class QThread;
class LocalHttpServerEngine;
struct LocalHttpServerState;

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
Q_DECLARE_METATYPE(RecordedRequest)

struct CannedReply
{
    enum Fate {
        Answer, // the reply goes out (after delayMs)
        Hang, // nothing goes out and the connection stays open until dropHung()
        Drop, // the connection is closed without an answer (after delayMs)
    };

    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    // Further response headers, e.g. {"Location", "/cover.png"} for a redirect.
    QList<QPair<QByteArray, QByteArray>> headers;
    // Milliseconds before the answer (or the drop); the server's event loop
    // runs meanwhile, so other connections are served.
    int delayMs = 0;
    // When both are set, the body goes out chunkBytes at a time, one chunk
    // every chunkIntervalMs: a slow transfer whose progress a client sees.
    int chunkBytes = 0;
    int chunkIntervalMs = 0;
    Fate fate = Answer;
};

// A small HTTP/1.1 server on 127.0.0.1 that answers each path with a canned
// reply and records every request it was sent, in arrival order.
//
// It serves from the thread that starts it, or with startInThread() from a
// thread of its own, for code under test that blocks the calling thread
// while it waits for a reply. Replies, handlers and the record may be set
// and read from any thread; handlers run on the serving thread.
class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<CannedReply(const RecordedRequest &)>;

    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    // Listens on the given port, or a free one for 0.
    bool start(quint16 port = 0);
    bool startInThread(quint16 port = 0);
    quint16 port() const;
    QUrl baseUrl() const;

    void setReply(const QString &path, const QJsonObject &json, int status = 200);
    void setReply(const QString &path, const CannedReply &reply);
    void setHandler(const QString &path, const Handler &handler);
    // A JSON object of path -> reply object, as the sample data holds it.
    void loadReplies(const QJsonObject &replies);
    void clearReplies();
    // Every reply waits ms longer than its own delay, as over a slow
    // network or from a busy machine.
    void setExtraDelay(int ms);

    // {"error_info": {"errno": 1, "error": ""}, "data": data}: the server
    // reports success with the error number 1.
    static QJsonObject okReply(const QJsonObject &data = QJsonObject());
    static QJsonObject errorReply(int errorNo, const QString &error);
    // A JSON reply that arrives after delayMs.
    static CannedReply delayed(const QJsonObject &json, int delayMs);
    // A 302 to target (absolute, relative or of any scheme, taken as given).
    static CannedReply redirect(const QByteArray &target);
    // A 204: a browser that asked for it stays on the page it shows.
    static CannedReply noContent();
    // A file a browser saves rather than shows (Content-Disposition:
    // attachment), so it too stays on the page it shows.
    static CannedReply attachment(const QByteArray &fileName, const QByteArray &body);

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsFor(const QString &path) const;
    void clearRequests();

    // Requests received and not yet answered or dropped, for all paths or
    // one; and the most that were at once since the last clearRequests().
    int inFlight(const QString &path = QString()) const;
    int peakInFlight(const QString &path = QString()) const;
    // Closes every connection whose request was left hanging.
    void dropHung();

    enum ParseResult { Incomplete, Parsed, Malformed };
    // Takes one request off the front of what a connection received so far:
    // Parsed fills request and removes its bytes from buffer; Incomplete
    // waits for more; Malformed (a broken request line or length, or more
    // than the server accepts) means the connection is to be dropped.
    static ParseResult parseRequest(QByteArray &buffer, RecordedRequest &request);

Q_SIGNALS:
    // Emitted on the thread that owns the server, once the request is in
    // requests().
    void requestReceived(const RecordedRequest &request);

private:
    std::shared_ptr<LocalHttpServerState> m_state;
    LocalHttpServerEngine *m_engine = nullptr;
    QThread *m_thread = nullptr;
};
