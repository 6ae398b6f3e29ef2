#pragma once

#include <QColor>
#include <QUrl>
#include <QWidget>

class QCefWebPage;
class QWebEngineView;

// The browser control's web view: one page (QCefWebPage) shown in a widget.
// An address given to load is the native side's own, so the page trusts it
// (see QCefWebPage); where a page navigates on its own is not.
class QCefWebView : public QWidget
{
    Q_OBJECT
public:
    explicit QCefWebView(QWidget *parent = nullptr);
    ~QCefWebView() override;

    void load(const QUrl &url);
    // Loads an address that came from a page (a sub window's request): it
    // gets the page objects only if it is trusted already.
    void navigate(const QUrl &url);
    // The address last loaded or navigated to; empty before any load.
    QUrl url() const;
    void reload();

    QCefWebPage *page() const { return m_page; }
    QCefWebPage *webPage() const { return m_page; }
    // The widget that draws the page (gestures and focus go to it).
    QWidget *renderPage() const;

    void setBackgroundColor(const QColor &color);

Q_SIGNALS:
    void loadStarted();
    void loadFinished(bool ok);
    void urlChanged(const QUrl &url);

private:
    QWebEngineView *m_view = nullptr;
    QCefWebPage *m_page = nullptr;
    QUrl m_requested;
};
