/*
 * Wraps a QWebEngineView and its QCefWebPage in a plain widget, passing loading on to the page and
 * the page's load and address signals out again.
 */
#include "qcefwebview.h"

#include "qcefwebpage.h"

#include <QVBoxLayout>
#include <QWebEngineView>

QCefWebView::QCefWebView(QWidget *parent)
    : QWidget(parent)
    , m_view(new QWebEngineView(this))
    , m_page(new QCefWebPage(m_view))
{
    m_view->setPage(m_page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    connect(m_page, &QCefWebPage::loadStarted, this, &QCefWebView::loadStarted);
    connect(m_page, &QCefWebPage::loadFinished, this, &QCefWebView::loadFinished);
    connect(m_page, &QCefWebPage::urlChanged, this, &QCefWebView::urlChanged);
}

QCefWebView::~QCefWebView() = default;

void QCefWebView::load(const QUrl &url)
{
    m_requested = url;
    // Trust comes before the load, because the page decides about its objects when the address
    // changes. navigate leaves this step out.
    m_page->trustAddress(url);
    m_page->load(url);
}

void QCefWebView::navigate(const QUrl &url)
{
    m_requested = url;
    m_page->load(url);
}

QUrl QCefWebView::url() const
{
    const QUrl current = m_page->url();
    // The page has no address until a first navigation commits; until then the requested one
    // stands in.
    return current.isEmpty() ? m_requested : current;
}

void QCefWebView::reload()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

QWidget *QCefWebView::renderPage() const
{
    // Chromium draws into a child it makes once the page first renders.
    QWidget *child = m_view->focusProxy();
    // Before the first rendering there may be no such child, so callers get the view itself.
    return child ? child : m_view;
}

void QCefWebView::setBackgroundColor(const QColor &color)
{
    m_page->setBackgroundColor(color);
}
