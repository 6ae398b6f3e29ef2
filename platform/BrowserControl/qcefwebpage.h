#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QWebEnginePage>

class QWebChannel;

// The page of a QCefWebView. Native objects registered on it are offered to
// the page's scripts, under their names, only in a document at an address
// the native side trusts: one it loaded itself (its origin, or the folder of
// a local file) or one of the trusted hosts. What a document gets follows
// the address it was created at, once its navigation committed: a document
// elsewhere never gets the objects, and a navigation that never commits (an
// empty answer, a download) leaves the document on screen as it was. Native
// scripts run only in the document that was given the objects.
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

    // Runs script in the page's own world, and only in the document that has
    // the objects: answers never reach a document that came after it.
    void runJavaScript(const QString &script);

    bool isLoadedFinished() const { return m_loadedFinished; }
    void setOpenLinkPolicy(int policy) { m_openLinkPolicy = policy; }
    int openLinkPolicy() const { return m_openLinkPolicy; }
    // Whether the current document has been given the objects.
    bool objectsExposed() const { return m_offered && !m_documentToken.isEmpty(); }

Q_SIGNALS:
    // The current document has its objects in place.
    void objectsReady();

protected:
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    // The channel goes with the address the page shows; a document it
    // reaches still has to be admitted.
    void offerFor(const QUrl &url);
    // A new document tells the address it was created at and its token.
    bool admitDocument(const QString &address, const QString &token);

    QWebChannel *m_channel = nullptr;
    QList<QUrl> m_trusted;
    // The token of the document that has the objects; empty when none has.
    QString m_documentToken;
    int m_openLinkPolicy = OpenLinkInSameView;
    bool m_loadedFinished = false;
    bool m_offered = false;
};
