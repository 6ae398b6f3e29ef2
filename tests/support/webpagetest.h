#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

class LocalHttpServer;
class QCefWebView;

// Web pages in tests: every function waits on the page's own signals or
// answers, never on a clock, and gives up after timeoutMs.
namespace WebPageTest {

// A page that records every answer it gets: window.answers holds
// [key, data, number of arguments] per callback, in arrival order, and
// extraScript runs in its head after that.
QByteArray recorderPage(const QByteArray &extraScript = QByteArray());
// Serves html at path (text/html) and gives its address.
QUrl serve(LocalHttpServer &server, const QString &path, const QByteArray &html);

// Loads url as native code does (trusted) and waits until it has loaded.
bool load(QCefWebView *view, const QUrl &url, int timeoutMs = 20000);
// Waits for the next load to finish, started by the page itself.
bool waitLoaded(QCefWebView *view, int timeoutMs = 20000);
// Waits until the page's objects are in place (window.orvBridgesReady).
bool waitBridges(QCefWebView *view, int timeoutMs = 20000);

// The value of a script run in the page, whatever page it shows (no trust
// check: a test looks into untrusted pages too); invalid after a timeout.
QVariant evaluate(QCefWebView *view, const QString &script, int timeoutMs = 10000);
// text as a JavaScript string literal, for building a page call.
QString jsString(const QString &text);
// The answers recorded by recorderPage, as a list of [key, data, count].
QVariantList answers(QCefWebView *view);
// Runs a page call and waits until it has returned (its promise, for a
// bridge's method); false after a timeout.
bool call(QCefWebView *view, const QString &script, int timeoutMs = 20000);

// The requests to paths under prefix that reached server, oldest first, as
// "path parameters": a form body's parameters, else the query's, decoded.
QStringList requestLines(const LocalHttpServer &server, const QString &prefix);

} // namespace WebPageTest
