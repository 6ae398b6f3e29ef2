/*
 * Hosts an opened page in a window of its own and relays its result to the opener. The constructor
 * builds and registers the window but puts off loading and showing until control returns to the
 * event loop; setOpener and initWebBridge belong in that gap. Later the bridge's hand-back signal
 * leaves as signalCbKeyData with the stored key.
 */
#include "websubwindow.h"

#include "orvwebbridge.h"
#include "qcefwebpage.h"
#include "websubwindowbridge.h"
#include "websubwindowmanger.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int DefaultWidth = 740;
constexpr int DefaultHeight = 600;
} // namespace

WebSubWindow::WebSubWindow(const QJsonObject &request, const QString &cbKey,
                           OrvWebView::Theme theme, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_view(new OrvWebView(this))
    , m_cbKey(cbKey)
    , m_request(request)
{
    // close() therefore deletes the window, and a pointer kept elsewhere has to be a QPointer or
    // be dropped in time.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(request.value(QStringLiteral("title")).toString());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    const int width = request.value(QStringLiteral("width")).toInt(DefaultWidth);
    const int height = request.value(QStringLiteral("height")).toInt(DefaultHeight);
    // A missing or non-numeric size has already become the default; zero and negative ones are
    // replaced here, so a width of -1 gives 740 while 900 stays 900.
    resize(width > 0 ? width : DefaultWidth, height > 0 ? height : DefaultHeight);
    m_view->setTheme(theme);

    WebSubWindowManger::instance()->addWindow(this);
    // The address came from a page: it is trusted only where the opener is.
    const QUrl url = QUrl::fromUserInput(request.value(QStringLiteral("url")).toString());
    // Loaded and shown once the opener has registered the window's bridge.
    QTimer::singleShot(0, this, [this, url] {
        // With an invalid address the window still appears, but nothing is loaded.
        if (url.isValid())
            m_view->navigate(url);
        show();
    });
}

WebSubWindow::~WebSubWindow() = default;

void WebSubWindow::setOpener(const QCefWebView *opener)
{
    if (opener)
        m_view->page()->trustAddressesOf(opener->page());
}

void WebSubWindow::initWebBridge(OrvWebBridge *bridge, const QString &name)
{
    m_view->registerObject(bridge, name);
    // Any other kind of bridge is only registered, as it has no hand-back or close signal to
    // connect.
    if (auto *sub = qobject_cast<WebSubWindowBridge *>(bridge)) {
        connect(sub, &WebSubWindowBridge::signalHandBack, this,
                [this](const QString &result, const QString &expand) {
                    emit signalCbKeyData(m_cbKey, result, expand);
                });
        connect(sub, &WebSubWindowBridge::signalCloseWindow, this, &QWidget::close);
    }
}

void WebSubWindow::passiveCloseWindow(const QString &cbKey)
{
    if (cbKey == m_cbKey)
        close();
}
