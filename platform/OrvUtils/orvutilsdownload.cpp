/*
 * Maps server environments to their download and web hosts, and adds small helpers for URL
 * queries, file names and digit checks. The host functions share one table, built on first use and
 * changed in place by the setters. The current environment name is only stored here: the host
 * lookups use the name passed to them, not the current one.
 */
#include "orvutilsdownload.h"

#include <QFileInfo>
#include <QHash>
#include <QUrlQuery>

namespace OrvUtils {

namespace {

struct Hosts
{
    QString environment;
    QHash<QString, QString> download;
    QHash<QString, QString> web;
    QString defaultDownload = QStringLiteral("https://download.orv.example");
    QString defaultWeb = QStringLiteral("https://web.orv.example");
};

Hosts &hosts()
{
    static Hosts h = [] {
        Hosts made;
        for (const char *env : { "13", "14", "15", "im", "im2" }) {
            const QString name = QString::fromLatin1(env);
            made.download.insert(name, QStringLiteral("https://download-%1.orv.example").arg(name));
            made.web.insert(name, QStringLiteral("https://web-%1.orv.example").arg(name));
        }
        return made;
    }();
    return h;
}

} // namespace

QString getServerEnvironment()
{
    return hosts().environment;
}

void setServerEnvironment(const QString &name)
{
    hosts().environment = name;
}

QString environmentDownloadHost(const QString &environment)
{
    // The setters never insert an empty name, so an empty environment gets the default host just
    // as an unknown one does.
    return hosts().download.value(environment, hosts().defaultDownload);
}

QString environmentWebHost(const QString &environment)
{
    return hosts().web.value(environment, hosts().defaultWeb);
}

void setEnvironmentDownloadHost(const QString &environment, const QString &host)
{
    if (environment.isEmpty())
        hosts().defaultDownload = host;
    else
        hosts().download.insert(environment, host);
}

void setEnvironmentWebHost(const QString &environment, const QString &host)
{
    if (environment.isEmpty())
        hosts().defaultWeb = host;
    else
        hosts().web.insert(environment, host);
}

bool getQueryValueFromUrl(const QUrl &url, const QString &key, QString &value)
{
    const QUrlQuery query(url);
    if (!query.hasQueryItem(key))
        return false;
    // Written only when the key is present, so a miss leaves the caller's value as it was. Of
    // repeated keys the first one counts.
    value = query.queryItemValue(key, QUrl::FullyDecoded);
    return true;
}

QString handleSameFileName(const QString &path, bool isFolder)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    const QString folder = info.path() + QLatin1Char('/');
    // Only the last dot splits a file name: "a.tar.gz" becomes "a.tar(1).gz". A folder keeps its
    // dots in front of the number, so "v1.2" becomes "v1.2(1)".
    const QString base = isFolder ? info.fileName() : info.completeBaseName();
    const QString suffix
            = isFolder || info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString candidate = folder + base + QStringLiteral("(%1)").arg(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

bool isNumber(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Compares with ASCII digits because QChar::isDigit() also accepts digits of other
        // scripts. Signs, blanks and decimal points fail too.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace OrvUtils
