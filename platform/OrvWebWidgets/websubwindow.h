#pragma once

#include "orvwebview.h"

#include <QJsonObject>
#include <QString>
#include <QWidget>

class OrvWebBridge;

// A window of its own for a page that another page opened. It loads the
// request's "url" (sized by "width" and "height", titled by "title"),
// trusting only what its opener hands it, and shows itself. Its results
// reach the opener under cbKey, the key the opener gave: a sub page can
// neither choose nor see that key.
class WebSubWindow : public QWidget
{
    Q_OBJECT
public:
    WebSubWindow(const QJsonObject &request, const QString &cbKey, OrvWebView::Theme theme,
                 QWidget *parent);
    ~WebSubWindow() override;

    // The view whose page opened this window: this window's page trusts
    // what that page trusts, and nothing else (not what views around its
    // parent trust). Given right after construction, before the page loads.
    void setOpener(const QCefWebView *opener);
    OrvWebView *webView() const { return m_view; }
    QString cbKey() const { return m_cbKey; }
    QJsonObject request() const { return m_request; }
    // Registers bridge in this window's page; a sub-window bridge's hand
    // back and close reach this window.
    void initWebBridge(OrvWebBridge *bridge, const QString &name);

public Q_SLOTS:
    // Closes the window when key is its own.
    void passiveCloseWindow(const QString &cbKey);

Q_SIGNALS:
    void signalCbKeyData(const QString &cbKey, const QString &result, const QString &expand);

private:
    OrvWebView *m_view = nullptr;
    QString m_cbKey;
    QJsonObject m_request;
};
