#include "qcefwebpage.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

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

// Tells the native side that a document has its objects.
class PageSide : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void ready() { emit objectsReady(); }
Q_SIGNALS:
    void objectsReady();
};

} // namespace

QCefWebPage::QCefWebPage(QObject *parent)
    : QWebEnginePage(parent)
    , m_channel(new QWebChannel(this))
{
    auto *pageSide = new PageSide(this);
    connect(pageSide, &PageSide::objectsReady, this, &QCefWebPage::objectsReady);
    m_channel->registerObject(QStringLiteral("__orvPage"), pageSide);
    scripts().insert(bridgeScript());
    connect(this, &QWebEnginePage::loadStarted, this, [this] { m_loadedFinished = false; });
    connect(this, &QWebEnginePage::loadFinished, this, [this] { m_loadedFinished = true; });
    // A redirect or a history step reaches no navigation request; the
    // committed address is checked again.
    connect(this, &QWebEnginePage::urlChanged, this, &QCefWebPage::exposeFor);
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
    if (!m_exposed || !isTrusted(url())) {
        qCInfo(lcBrowser) << "script not run, the page left the trusted addresses";
        return;
    }
    QWebEnginePage::runJavaScript(script, QWebEngineScript::MainWorld);
}

void QCefWebPage::runJavaScript(const QString &script,
                                const std::function<void(const QVariant &)> &result)
{
    if (!m_exposed || !isTrusted(url())) {
        qCInfo(lcBrowser) << "script not run, the page left the trusted addresses";
        result(QVariant());
        return;
    }
    QWebEnginePage::runJavaScript(script, QWebEngineScript::MainWorld, result);
}

bool QCefWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type)
    if (isMainFrame)
        exposeFor(url);
    return true;
}

void QCefWebPage::exposeFor(const QUrl &url)
{
    // about:blank and the like carry nothing a page could use; they keep
    // whatever the last real address decided.
    if (url.isEmpty() || url.scheme() == QLatin1String("about"))
        return;
    const bool trusted = isTrusted(url);
    if (trusted == m_exposed)
        return;
    m_exposed = trusted;
    setWebChannel(trusted ? m_channel : nullptr, QWebEngineScript::MainWorld);
    if (!trusted)
        qCInfo(lcBrowser) << "page objects withdrawn for" << url.toDisplayString(QUrl::RemoveQuery);
}

QWebEnginePage *QCefWebPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type)
    // The link then loads here, under the same trust rule as any navigation.
    return m_openLinkPolicy == OpenLinkInSameView ? this : nullptr;
}

#include "qcefwebpage.moc"
