#pragma once

#include "bridgecontextpod.h"

#include <QObject>
#include <QPointer>
#include <QSharedPointer>

class OrvWebView;

// Base of every object a page calls: it serves the page of one view and
// answers there. Public slots and invokables are what the page can call.
class OrvWebBridge : public QObject
{
    Q_OBJECT
public:
    OrvWebBridge(OrvWebView *view, QObject *parent);
    ~OrvWebBridge() override;

    OrvWebView *webView() const { return m_view; }
    // Runs in the bridge's page, if the view still exists and shows a page
    // the native side trusts.
    void runJavaScript(const QString &script);

Q_SIGNALS:
    // Asks the sub window opened under cbKey to close.
    void signalCloseSubWindow(const QString &cbKey);

protected:
    virtual QSharedPointer<BridgeContextPod> getContextPod();

private:
    QPointer<OrvWebView> m_view;
};
