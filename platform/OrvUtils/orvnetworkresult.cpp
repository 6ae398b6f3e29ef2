#include "orvnetworkresult.h"

#include "orvhttpresponseparser.h"

OrvNetworkResult::OrvNetworkResult(const ResponsePod &reply)
    : m_json(reply.json)
{
    const auto errors = OrvHttpResponseParser::errors(QSharedPointer<ResponsePod>::create(reply));
    m_networkError = errors.networkError;
    m_errorNo = errors.errorNo;
    m_errorString = errors.errorString;
}

bool OrvNetworkResult::isSuccess() const
{
    return m_networkError == 0 && m_errorNo == 1;
}

QString OrvNetworkResult::getErrorString(const QString &fallback) const
{
    return m_errorString.isEmpty() ? fallback : m_errorString;
}

QJsonObject OrvNetworkResult::getDataJsonObject() const
{
    return m_json.value(QStringLiteral("data")).toObject();
}

QJsonArray OrvNetworkResult::getDataJsonArray() const
{
    return m_json.value(QStringLiteral("data")).toArray();
}
