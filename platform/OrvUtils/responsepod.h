#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <functional>

// Common parameters of one server request. While a context object is set,
// the reply callback runs only as long as that object lives.
struct CommonPostParamPod
{
    CommonPostParamPod() = default;
    CommonPostParamPod(int tag, QPointer<QObject> context, bool silent = false, bool retry = false)
        : tag(tag)
        , context(context)
        , hasContext(!context.isNull())
        , silent(silent)
        , retry(retry)
    { }

    int tag = 0;
    QPointer<QObject> context;
    bool hasContext = false;
    bool silent = false;
    bool retry = false;

    bool contextGone() const { return hasContext && context.isNull(); }
};

// One server reply. Replies are JSON objects with "error_info" {"errno",
// "error"} and "data"; the server reports success with errno 1, and a
// transport failure leaves networkError non-zero.
struct ResponsePod
{
    int networkError = 0;
    QString networkErrorString;
    int httpStatus = 0;
    int errorNo = 0;
    QString errorString;
    QByteArray body;
    QJsonObject json;
    QJsonObject data;
    QString path;
    QSharedPointer<CommonPostParamPod> param;

    bool isSuccess() const { return networkError == 0 && errorNo == 1; }
    // The transfer worked and the body was a reply (whatever its errno).
    bool isOk() const { return networkError == 0 && !json.isEmpty(); }
    int pareseErrorNo() const { return errorNo; }
    // "data" when the server answers with an array.
    QJsonArray getDataJsonArray() const { return json.value(QStringLiteral("data")).toArray(); }
    QJsonObject getDataJsonObject() const { return data; }
};

using ResponsePodPtr = QSharedPointer<ResponsePod>;
using ResponseCallback = std::function<void(QSharedPointer<ResponsePod>)>;
using ProgressCallback = std::function<void(qint64 done, qint64 total)>;
