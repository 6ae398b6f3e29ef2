#include "qcefwebpage.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <functional>

Q_LOGGING_CATEGORY(lcBrowser, "orv.browser", QtInfoMsg)

namespace {

QList<QUrl> &globalHosts()
{
    static QList<QUrl> hosts;
    return hosts;
}

QString readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcBrowser) << "missing script" << path;
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

// The channel's client and our bootstrap, read once per process.
const QWebEngineScript &bridgeScript()
{
    static const QWebEngineScript script = [] {
        QWebEngineScript s;
        s.setName(QStringLiteral("orv-page-bridges"));
        s.setInjectionPoint(QWebEngineScript::DocumentCreation);
        s.setWorldId(QWebEngineScript::MainWorld);
        s.setRunsOnSubFrames(false);
        s.setSourceCode(readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js"))
                        + QLatin1Char('\n')
                        + readResource(QStringLiteral(":/browsercontrol/pagebridges.js")));
        return s;
    }();
    return script;
}

bool isWebScheme(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
            && a.port(a.scheme() == QLatin1String("https") ? 443 : 80)
            == b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// A folder of local files, as a clean absolute path ending in a separator,
// so "/pkg" never admits "/pkg-other/page.html".
QString folderOf(const QUrl &fileUrl)
{
    QString path = QDir::cleanPath(fileUrl.toLocalFile());
    path = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    return path;
}

bool covers(const QUrl &trusted, const QUrl &url)
{
    if (isWebScheme(trusted))
        return isWebScheme(url) && sameOrigin(trusted, url);
    if (trusted.isLocalFile() && url.isLocalFile()) {
        const QString folder = folderOf(trusted);
        const QString path = QDir::cleanPath(url.toLocalFile());
        return !folder.isEmpty() && path.startsWith(folder);
    }
    return false;
}

// The page's own object on the channel: a new document asks it to be
// admitted, and tells when its objects are in place.
class PageSide : public QObject
{
    Q_OBJECT
public:
    using Admit = std::function<bool(const QString &, const QString &)>;
    PageSide(QObject *parent, Admit admit)
        : QObject(parent)
        , m_admit(std::move(admit))
    { }
    Q_INVOKABLE bool admit(const QString &address, const QString &token)
    {
        return m_admit(address, token);
    }
    Q_INVOKABLE void ready() { emit objectsReady(); }
Q_SIGNALS:
    void objectsReady();

private:
    Admit m_admit;
};

// What the page script makes: "orv-" and decimal words joined by "-". A
// token is written into native scripts, so nothing else is taken.
bool isToken(const QString &token)
{
    if (!token.startsWith(QLatin1String("orv-")) || token.size() > 64)
        return false;
    for (const QChar c : token.midRef(4)) {
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-'))
            return false;
    }
    return true;
}

} // namespace

QCefWebPage::QCefWebPage(QObject *parent)
    : QWebEnginePage(parent)
    , m_channel(new QWebChannel(this))
{
    auto *pageSide = new PageSide(this, [this](const QString &address, const QString &token) {
        return admitDocument(address, token);
    });
    connect(pageSide, &PageSide::objectsReady, this, &QCefWebPage::objectsReady);
    m_channel->registerObject(QStringLiteral("__orvPage"), pageSide);
    scripts().insert(bridgeScript());
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_loadedFinished = false; });
    connect(this, &QWebEnginePage::loadFinished, this, [this] {
        m_loadedFinished = true;
        offerFor(url());
    });
    // Never on a navigation request: a request that never commits (an empty
    // answer, a download) leaves the document on screen as it was.
    connect(this, &QWebEnginePage::urlChanged, this, &QCefWebPage::offerFor);
}

QCefWebPage::~QCefWebPage() = default;

void QCefWebPage::registerObject(const QString &name, QObject *object)
{
    m_channel->registerObject(name, object);
}

QList<QObject *> QCefWebPage::registeredObjects() const
{
    QList<QObject *> objects = m_channel->registeredObjects().values();
    objects.removeAll(m_channel->registeredObjects().value(QStringLiteral("__orvPage")));
    return objects;
}

void QCefWebPage::trustAddress(const QUrl &url)
{
    if (!url.isValid() || (!isWebScheme(url) && !url.isLocalFile())) {
        qCWarning(lcBrowser) << "not trusted, neither web nor local:" << url.scheme();
        return;
    }
    const QUrl address = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!m_trusted.contains(address))
        m_trusted.append(address);
}

void QCefWebPage::trustAddressesOf(const QCefWebPage *other)
{
    if (!other)
        return;
    for (const QUrl &url : other->m_trusted)
        trustAddress(url);
}

bool QCefWebPage::isTrusted(const QUrl &url) const
{
    for (const QUrl &known : m_trusted) {
        if (covers(known, url))
            return true;
    }
    for (const QUrl &host : qAsConst(globalHosts())) {
        if (covers(host, url))
            return true;
    }
    return false;
}

void QCefWebPage::setTrustedHosts(const QList<QUrl> &hosts)
{
    globalHosts().clear();
    for (const QUrl &host : hosts) {
        if (isWebScheme(host))
            globalHosts().append(
                    host.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment));
    }
}

QList<QUrl> QCefWebPage::trustedHosts()
{
    return globalHosts();
}

void QCefWebPage::runJavaScript(const QString &script)
{
    if (!objectsExposed()) {
        qCInfo(lcBrowser) << "script not run, the page left the trusted addresses";
        return;
    }
    // The document checks the token itself: one that committed after the
    // admitted one, before this side heard of it, drops the script.
    QWebEnginePage::runJavaScript(QLatin1String("window.__orvRun && window.__orvRun('")
                                          + m_documentToken + QLatin1String("', function () {\n")
                                          + script + QLatin1String("\n});"),
                                  QWebEngineScript::MainWorld);
}

void QCefWebPage::offerFor(const QUrl &url)
{
    // about:blank and the like carry nothing a page could use; they keep
    // whatever the last real address decided.
    if (url.isEmpty() || url.scheme() == QLatin1String("about"))
        return;
    const bool trusted = isTrusted(url);
    if (!trusted)
        m_documentToken.clear();
    if (trusted == m_offered)
        return;
    m_offered = trusted;
    setWebChannel(trusted ? m_channel : nullptr, QWebEngineScript::MainWorld);
    if (!trusted)
        qCInfo(lcBrowser) << "page objects withdrawn for" << url.toDisplayString(QUrl::RemoveQuery);
}

bool QCefWebPage::admitDocument(const QString &address, const QString &token)
{
    const QUrl url(address);
    const bool admitted = isToken(token) && isTrusted(url);
    m_documentToken = admitted ? token : QString();
    if (!admitted)
        qCInfo(lcBrowser) << "page objects refused for" << url.toDisplayString(QUrl::RemoveQuery);
    return admitted;
}

QWebEnginePage *QCefWebPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type)
    // The link then loads here, under the same trust rule as any navigation.
    return m_openLinkPolicy == OpenLinkInSameView ? this : nullptr;
}

#include "qcefwebpage.moc"
