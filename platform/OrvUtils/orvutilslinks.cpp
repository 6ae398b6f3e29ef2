/*
 * Recognises links and pulls single query values out of them. The extractors share queryValue, so
 * an invalid URL and an absent key both come out as an empty string, and a value is
 * percent-decoded and trimmed.
 */
#include "orvutilslinks.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace OrvUtils {

namespace {

QString queryValue(const QUrl &url, const QString &key)
{
    if (!url.isValid())
        return {};
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded).trimmed();
}

} // namespace

bool stringIsUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Turns away inner white space and text without a scheme before QUrl parses it.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:\\S+$"));
    if (!form.match(trimmed).hasMatch())
        return false;
    const QUrl url(trimmed, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty()
            && (!url.host().isEmpty() || !url.path().isEmpty());
}

QString getSnFromUrl(const QUrl &url)
{
    return queryValue(url, QStringLiteral("sn"));
}

QString getCourseIDFromUrl(const QUrl &url)
{
    const QString cid = queryValue(url, QStringLiteral("cid"));
    // "cid" wins when both are present; a blank "cid=" also falls through to "courseId".
    return cid.isEmpty() ? queryValue(url, QStringLiteral("courseId")) : cid;
}

QString getUserSecretKeyFromText(const QString &text)
{
    static const QRegularExpression link(QStringLiteral("[A-Za-z][A-Za-z0-9+.-]*://\\S+"));
    // Links without a key are passed over, so the first non-empty key in the text wins.
    QRegularExpressionMatchIterator it = link.globalMatch(text);
    while (it.hasNext()) {
        const QString key
                = queryValue(QUrl(it.next().captured(0)), QStringLiteral("userSecretKey"));
        if (!key.isEmpty())
            return key;
    }
    return {};
}

} // namespace OrvUtils
