#include "orvhttpresponseparser.h"

#include <QJsonValue>
#include <QVariant>

#include <cmath>

quint64 OrvHttpResponseParser::readId(const QJsonValue &value)
{
    if (value.isString()) {
        bool ok = false;
        const quint64 id = value.toString().toULongLong(&ok);
        return ok ? id : 0;
    }
    // Qt keeps a JSON integer that fits 64 signed bits as one.
    const QVariant variant = value.toVariant();
    if (variant.userType() == QMetaType::LongLong)
        return variant.toLongLong() > 0 ? quint64(variant.toLongLong()) : 0;
    const double number = value.toDouble();
    const bool exact = value.isDouble() && std::trunc(number) == number && number > 0
            && number <= 9007199254740992.0;
    return exact ? quint64(number) : 0;
}

OrvHttpResponseParser::Errors OrvHttpResponseParser::errors(const ResponsePodPtr &reply)
{
    Errors result;
    if (!reply)
        return result;
    result.networkError = reply->networkError;
    result.errorString = reply->networkError != 0 ? reply->networkErrorString : reply->errorString;
    const QJsonValue info = reply->json.value(QStringLiteral("error_info"));
    if (info.isObject() && info.toObject().contains(QStringLiteral("errno"))) {
        result.errorNo = reply->errorNo;
        if (reply->networkError == 0)
            result.errorString = info.toObject().value(QStringLiteral("error")).toString();
    }
    return result;
}

void OrvHttpResponseParser::commonParseDataObjectAndErrors(const ResponsePodPtr &reply,
                                                           const DataObjectCallback &callback,
                                                           bool dataRequired)
{
    Errors result = errors(reply);
    QJsonObject data;
    if (result.isSuccess()) {
        const QJsonValue value = reply->json.value(QStringLiteral("data"));
        if (value.isObject())
            data = value.toObject();
        else if (dataRequired)
            result.errorNo = -1;
    }
    if (callback)
        callback(data, result.networkError, result.errorNo, result.errorString);
}

void OrvHttpResponseParser::parseRequestGetCourseStudentNum(
        const ResponsePodPtr &reply, const CourseStudentNumCallback &callback)
{
    const Errors result = errors(reply);
    int num = -1;
    if (result.isSuccess()) {
        const QJsonValue value = reply->data.value(QStringLiteral("studentNum"));
        if (value.isDouble())
            num = value.toInt(-1);
        else if (value.isString())
            num = value.toString().toInt();
    }
    if (callback)
        callback(num, result.networkError, result.errorNo, result.errorString);
}
