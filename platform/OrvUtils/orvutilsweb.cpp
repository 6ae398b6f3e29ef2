/*
 * Lets a setting swap web page addresses for debugging, and tells the client's own accounts from
 * partner ones by the absence of a colon.
 */
#include "orvutilsweb.h"

#include "orvsettings.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace OrvUtils {

void frontEndDebugHook(const QString &pagePath, QString &address)
{
    // A missing setting, malformed JSON and an unlisted page all end in an empty string, which
    // leaves address untouched.
    const QJsonObject urls
            = QJsonDocument::fromJson(OrvSettings::instance()
                                              ->getSetting(QStringLiteral("webDebugUrls"))
                                              .toString()
                                              .toUtf8())
                      .object();
    const QString debug = urls.value(pagePath).toString();
    if (!debug.isEmpty())
        address = debug;
}

bool isNativeAccount(const QString &account)
{
    // Partner accounts carry their partner's prefix.
    return !account.isEmpty() && !account.contains(QLatin1Char(':'));
}

} // namespace OrvUtils
