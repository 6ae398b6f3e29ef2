#pragma once

#include "responsepod.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What one network task brought back: the reply's error numbers, its text
// and its "data". Handed on by shared pointer, so every reader sees the
// same reply.
class OrvNetworkResult
{
public:
    OrvNetworkResult() = default;
    explicit OrvNetworkResult(const ResponsePod &reply);
    virtual ~OrvNetworkResult() = default;

    // The network error is 0 and "errno" of "error_info" is 1.
    virtual bool isSuccess() const;

    // The server's "errno"; -1 when the reply carried none (no answer, or
    // a body that is no reply).
    int getErrorNo() const { return m_errorNo; }
    // QNetworkReply::NetworkError of the transfer, 0 when the server answered.
    int qtNetworkError() const { return m_networkError; }
    // The server's "error" text, else the transfer's error text, else
    // fallback: what a failed request can show the user.
    QString getErrorString(const QString &fallback = QString()) const;

    QJsonObject getDataJsonObject() const;
    QJsonArray getDataJsonArray() const;
    // The whole reply object.
    QJsonObject getJsonObject() const { return m_json; }

private:
    int m_networkError = 0;
    int m_errorNo = -1;
    QString m_errorString;
    QJsonObject m_json;
};
