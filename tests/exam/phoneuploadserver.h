#pragma once

#include "localhttpserver.h"

#include <QList>
#include <QMutex>
#include <QString>

// The school's phone upload services on the loopback server: the page
// request and the address shortener. Unless told otherwise every page
// request succeeds with the tag it asked for and a page address that names
// the request ("/m/photo?n=<number>"), and every address is shortened to
// "s/<number>". Answers queued with answerPage are used, in order, for the
// next page requests.
class PhoneUploadServer
{
public:
    struct PageAnswer
    {
        // The server's error number; 1 is success.
        int errorNo = 1;
        // The tag in the reply; -1 echoes the requested one.
        int tag = -1;
        // Another HTTP status fails the request below the server's reply.
        int status = 200;
        CannedReply::Fate fate = CannedReply::Answer;
        int delayMs = 0;
    };

    PhoneUploadServer();
    // Requests still open are aborted, so none reaches the next test.
    ~PhoneUploadServer();

    LocalHttpServer &server() { return m_server; }
    static QString pagePath() { return QStringLiteral("/coreapi/app/getQRCode"); }
    static QString shortPath() { return QStringLiteral("/coreapi/app/lurlTransToSurl"); }
    static QString pageUrl(int number) { return QStringLiteral("/m/photo?n=%1").arg(number); }
    static QString shortUrl(int number) { return QStringLiteral("s/%1").arg(number); }

    void answerPage(const PageAnswer &answer);
    // How the shortener answers from now on; an empty surl with errorNo 1
    // is a success without an address.
    void setShortAnswer(int errorNo, const QString &surl);
    void restoreShortAnswer();

    QList<RecordedRequest> pageRequests() const { return m_server.requestsFor(pagePath()); }
    QList<RecordedRequest> shortRequests() const { return m_server.requestsFor(shortPath()); }
    // What the n-th page request (from 0) asked for.
    int requestedTag(int n) const;
    QString requestUUid(int n) const;
    QByteArray appendix(int n) const;

private:
    CannedReply page(const RecordedRequest &request);
    CannedReply shorten(const RecordedRequest &request);

    LocalHttpServer m_server;
    mutable QMutex m_mutex;
    QList<PageAnswer> m_pageAnswers;
    int m_pages = 0;
    bool m_customShort = false;
    int m_shortErrorNo = 1;
    QString m_shortUrl;
};
