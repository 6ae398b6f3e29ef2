#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QWebChannel;

// The page of a QCefWebView. Native objects registered on it are offered to
// the page's scripts, under their names, only while the page shows an
// address the native side trusts: one it loaded itself (its origin, or the
// folder of a local file) or one of the trusted hosts. A page that
// navigates anywhere else loses the objects and receives no scripts from
// the native side until it comes back.
class QCefWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    // What happens to a link that asks for a window of its own; any other
    // value ignores such links.
    enum OpenLinkPolicy {
        OpenLinkIgnored = 0,
        OpenLinkInSameView = 3,
    };
    Q_ENUM(OpenLinkPolicy)

    explicit QCefWebPage(QObject *parent = nullptr);
    ~QCefWebPage() override;

    // Takes effect for documents loaded afterwards.
    void registerObject(const QString &name, QObject *object);
    QList<QObject *> registeredObjects() const;

    // The addresses under url count as the native side's own: an http(s)
    // origin as a whole, a local file's folder and everything below it.
    void trustAddress(const QUrl &url);
    // Trusts everything another page trusts (a sub window of its opener).
    void trustAddressesOf(const QCefWebPage *other);
    bool isTrusted(const QUrl &url) const;
    // Hosts every page trusts (the client's web servers), scheme and
    // authority only.
    static void setTrustedHosts(const QList<QUrl> &hosts);
    static QList<QUrl> trustedHosts();

    // Runs script in the page's own world, and only while the page shows a
    // trusted address: answers never reach a page that navigated away.
    void runJavaScript(const QString &script);
    // The same for a caller that wants the result (tests, the view).
    void runJavaScript(const QString &script, const std::function<void(const QVariant &)> &result);

    bool isLoadedFinished() const { return m_loadedFinished; }
    void setOpenLinkPolicy(int policy) { m_openLinkPolicy = policy; }
    int openLinkPolicy() const { return m_openLinkPolicy; }
    // Whether the current document is offered the objects.
    bool objectsExposed() const { return m_exposed; }

Q_SIGNALS:
    // The current document has its objects in place.
    void objectsReady();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    void exposeFor(const QUrl &url);

    QWebChannel *m_channel = nullptr;
    QList<QUrl> m_trusted;
    int m_openLinkPolicy = OpenLinkInSameView;
    bool m_loadedFinished = false;
    bool m_exposed = false;
};
