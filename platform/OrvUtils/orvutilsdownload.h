#pragma once

#include <QString>
#include <QUrl>

namespace OrvUtils {

// The server environment the client talks to ("13", "14", "15", "im",
// "im2" or another name for the default one). The client sets it at
// log-in; tests and the sample host point its hosts at the loopback.
QString getServerEnvironment();
void setServerEnvironment(const QString &name);
// The host that serves downloads of an environment, and the web host of
// its pages; any unknown name gives the default host.
QString environmentDownloadHost(const QString &environment);
QString environmentWebHost(const QString &environment);
// An empty environment name sets the default host.
void setEnvironmentDownloadHost(const QString &environment, const QString &host);
void setEnvironmentWebHost(const QString &environment, const QString &host);

// Whether url's query holds key; its (fully decoded) value goes to value.
bool getQueryValueFromUrl(const QUrl &url, const QString &key, QString &value);
// path, or "base(1).suffix", "base(2).suffix" ... in the same folder,
// whichever names no existing file first. isFolder treats path as a folder
// (no suffix split).
QString handleSameFileName(const QString &path, bool isFolder);
// Decimal digits only, at least one.
bool isNumber(const QString &text);

} // namespace OrvUtils
