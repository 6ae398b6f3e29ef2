/*
 * Plays the page service and the address shortener for a client whose base URL is pointed at this
 * server. The number of a page request ties the two together: it goes out in the page address,
 * comes back in the address to shorten and ends up in the short one. Queued answers, the counter
 * and the custom short answer are shared between test and handlers under m_mutex.
 */
#include "phoneuploadserver.h"

#include "orvhttpmanager.h"
#include "orvtest.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace {

CannedReply jsonReply(const QJsonObject &json, int delayMs = 0)
{
    CannedReply reply;
    reply.body = QJsonDocument(json).toJson(QJsonDocument::Compact);
    reply.delayMs = delayMs;
    return reply;
}

} // namespace

PhoneUploadServer::PhoneUploadServer()
{
    m_server.start();
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
    m_server.setHandler(pagePath(),
                        [this](const RecordedRequest &request) { return page(request); });
    m_server.setHandler(shortPath(),
                        [this](const RecordedRequest &request) { return shorten(request); });
}

PhoneUploadServer::~PhoneUploadServer()
{
    // The client's requests end first, so that letting go of the held connections no longer
    // reaches a request that is waiting.
    OrvTest::abortHttpRequests();
    m_server.dropHung();
}

void PhoneUploadServer::answerPage(const PageAnswer &answer)
{
    QMutexLocker locker(&m_mutex);
    m_pageAnswers.append(answer);
}

void PhoneUploadServer::setShortAnswer(int errorNo, const QString &surl)
{
    QMutexLocker locker(&m_mutex);
    m_customShort = true;
    m_shortErrorNo = errorNo;
    m_shortUrl = surl;
}

void PhoneUploadServer::restoreShortAnswer()
{
    QMutexLocker locker(&m_mutex);
    m_customShort = false;
}

int PhoneUploadServer::requestedTag(int n) const
{
    // QList::value gives a default request when n is out of range. A tag that is missing or not a
    // whole number reads as -1.
    return pageRequests().value(n).json().value(QStringLiteral("tag")).toInt(-1);
}

QByteArray PhoneUploadServer::appendix(int n) const
{
    return pageRequests().value(n).json().value(QStringLiteral("appendix")).toString().toUtf8();
}

QString PhoneUploadServer::requestUUid(int n) const
{
    // The appendix is JSON text inside a string of the JSON body, so it has to be parsed a second
    // time.
    return QJsonDocument::fromJson(appendix(n))
            .object()
            .value(QStringLiteral("requestUUid"))
            .toString();
}

CannedReply PhoneUploadServer::page(const RecordedRequest &request)
{
    QMutexLocker locker(&m_mutex);
    // Failed requests count too: if the first is refused, the second gets "/m/photo?n=2".
    const int number = ++m_pages;
    const PageAnswer answer = m_pageAnswers.isEmpty() ? PageAnswer() : m_pageAnswers.takeFirst();
    // The first setting that departs from its default decides: fate, then HTTP status, then error
    // number. A tag set beside one of these is not used.
    if (answer.fate != CannedReply::Answer) {
        CannedReply reply;
        reply.fate = answer.fate;
        reply.delayMs = answer.delayMs;
        return reply;
    }
    if (answer.status != 200) {
        CannedReply reply = jsonReply(QJsonObject(), answer.delayMs);
        reply.status = answer.status;
        return reply;
    }
    if (answer.errorNo != 1) {
        return jsonReply(LocalHttpServer::errorReply(answer.errorNo, QStringLiteral("no page")),
                         answer.delayMs);
    }
    const int tag
            = answer.tag >= 0 ? answer.tag : request.json().value(QStringLiteral("tag")).toInt();
    return jsonReply(LocalHttpServer::okReply({ { QStringLiteral("tag"), tag },
                                                { QStringLiteral("pageUrl"), pageUrl(number) } }),
                     answer.delayMs);
}

CannedReply PhoneUploadServer::shorten(const RecordedRequest &request)
{
    QMutexLocker locker(&m_mutex);
    if (m_customShort) {
        if (m_shortErrorNo != 1)
            return jsonReply(LocalHttpServer::errorReply(m_shortErrorNo, QStringLiteral("no")));
        return jsonReply(LocalHttpServer::okReply({ { QStringLiteral("surl"), m_shortUrl } }));
    }
    // Takes the number back out of the page address: "/m/photo?n=3" has the query "n=3" and
    // becomes "s/3". An address without n gives "s/0".
    const QString lurl = request.json().value(QStringLiteral("lurl")).toString();
    const QString number = QUrlQuery(QUrl(lurl).query()).queryItemValue(QStringLiteral("n"));
    return jsonReply(
            LocalHttpServer::okReply({ { QStringLiteral("surl"), shortUrl(number.toInt()) } }));
}
