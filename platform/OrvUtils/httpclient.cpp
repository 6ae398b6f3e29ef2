/*
 * Computes a request's sign in a single pass over its parameters.
 */
#include "httpclient.h"

#include <QCryptographicHash>

QString HttpClient::filterOutArrayAndLongStringCalcSignKey(const QVariantMap &params,
                                                           QStringList *filteredOut)
{
    QStringList parts;
    // QVariantMap iterates in key order, which supplies the sorting: b=2 and a=1 are hashed as
    // "a=1&b=2".
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QVariant &value = it.value();
        const bool isArray = value.userType() == QMetaType::QVariantList
                || value.userType() == QMetaType::QStringList;
        const QString text = value.toString();
        // A text of exactly 256 characters still takes part.
        if (isArray || text.size() > 256) {
            if (filteredOut)
                filteredOut->append(it.key());
            continue;
        }
        // Names and values go in as they are, without percent-encoding.
        parts << it.key() + QLatin1Char('=') + text;
    }
    return QString::fromLatin1(
            QCryptographicHash::hash(parts.join(QLatin1Char('&')).toUtf8(), QCryptographicHash::Md5)
                    .toHex());
}
