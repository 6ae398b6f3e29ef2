/*
 * Ties a page-callable object to one view through a QPointer, so both methods can run after the
 * view is gone: the script is then dropped, and the context pod keeps its defaults.
 */
#include "orvwebbridge.h"

#include "qcefwebpage.h"

OrvWebBridge::OrvWebBridge(OrvWebView *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{ }

OrvWebBridge::~OrvWebBridge() = default;

void OrvWebBridge::runJavaScript(const QString &script)
{
    if (m_view)
        m_view->page()->runJavaScript(script);
}

QSharedPointer<BridgeContextPod> OrvWebBridge::getContextPod()
{
    auto pod = QSharedPointer<BridgeContextPod>::create();
    if (m_view) {
        pod->url = m_view->url();
        pod->theme = m_view->theme();
        pod->courseId = m_view->courseId();
        pod->schoolId = m_view->schoolId();
    }
    return pod;
}
