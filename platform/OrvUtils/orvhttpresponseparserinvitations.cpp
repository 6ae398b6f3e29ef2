#include "orvhttpresponseparser.h"

#include "orvhttpmanager.h"

#include <QJsonValue>

void OrvHttpResponseParser::parseRequestGetOpenCourseUrl(const ResponsePodPtr &reply,
                                                         const OpenCourseUrlCallback &callback)
{
    Errors result = errors(reply);
    QString url;
    QString qrUrl;
    if (result.isSuccess()) {
        url = reply->data.value(QStringLiteral("openCourseUrl")).toString();
        qrUrl = reply->data.value(QStringLiteral("openQRCodeUrl")).toString();
        if (url.isEmpty())
            result.errorNo = -1;
    }
    if (callback)
        callback(url, qrUrl, result.networkError, result.errorNo, result.errorString);
}

void OrvHttpResponseParser::parseRequestGetSchoolAuthInfo(const ResponsePodPtr &reply,
                                                          const SchoolAuthInfoCallback &callback)
{
    const Errors result = errors(reply);
    QByteArray data;
    if (result.isSuccess())
        data = OrvHttpManager::jsonBody(reply->data.toVariantMap());
    if (callback)
        callback(data, result.networkError, result.errorNo, result.errorString);
}

void OrvHttpResponseParser::parseRequestGetPublicClassUrl(const ResponsePodPtr &reply,
                                                          const PublicClassUrlCallback &callback)
{
    Errors result = errors(reply);
    QString id;
    QString url;
    QString qrUrl;
    if (result.isSuccess()) {
        const QJsonValue idValue = reply->data.value(QStringLiteral("publicClassId"));
        if (!idValue.isDouble())
            id = idValue.toString();
        else if (const quint64 number = readId(idValue))
            id = QString::number(number);
        url = reply->data.value(QStringLiteral("publicClassUrl")).toString();
        qrUrl = reply->data.value(QStringLiteral("publicQRCodeUrl")).toString();
        if (url.isEmpty())
            result.errorNo = -1;
    }
    if (callback)
        callback(id, url, qrUrl, result.networkError, result.errorNo, result.errorString);
}
