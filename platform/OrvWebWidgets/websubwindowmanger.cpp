/*
 * Keeps one process-wide list of sub windows and finds a window by the address in its request. The
 * list owns nothing: its QPointers turn null when a window is destroyed, and lookup and insertion
 * sweep the null entries out.
 */
#include "websubwindowmanger.h"

#include "websubwindow.h"

#include <QUrl>

namespace {

// Two addresses that differ only in "?x=1", "#top" or a final slash give the same text.
QString pathOf(const QString &url)
{
    return QUrl::fromUserInput(url)
            .adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash)
            .toString();
}

} // namespace

WebSubWindowManger *WebSubWindowManger::instance()
{
    static WebSubWindowManger manager;
    return &manager;
}

QPointer<WebSubWindow> WebSubWindowManger::getWebSubWindow(const QString &url, bool byPath,
                                                           const QString &text)
{
    Q_UNUSED(text)
    m_windows.removeAll(QPointer<WebSubWindow>());
    for (const QPointer<WebSubWindow> &window : qAsConst(m_windows)) {
        const QString opened = window->request().value(QStringLiteral("url")).toString();
        if (byPath ? pathOf(opened) == pathOf(url) : opened == url)
            return window;
    }
    return nullptr;
}

QList<QPointer<WebSubWindow>> WebSubWindowManger::windows() const
{
    // Being const, this sweeps a copy; the member list keeps its null entries until the next
    // lookup or insertion.
    QList<QPointer<WebSubWindow>> open = m_windows;
    open.removeAll(QPointer<WebSubWindow>());
    return open;
}

void WebSubWindowManger::addWindow(WebSubWindow *window)
{
    m_windows.removeAll(QPointer<WebSubWindow>());
    m_windows.append(window);
}
