/*
 * Opens sub windows for page requests. The address is completed first, then looked up among the
 * open windows, and a new window is made when none matches.
 */
#include "subwindows_p.h"

#include "coreengine.h"
#include "orvutilsurl.h"
#include "orvwebview.h"
#include "websubwindow.h"
#include "websubwindowmanger.h"

#include <QUrl>
#include <QVariant>

namespace SubWindows {

QSize sizeFromText(const QString &text, const QSize &fallback)
{
    // Empty parts are kept, so "740*" has two parts and gives 740 by 0, while "740" has one and
    // gives the fallback.
    const QStringList parts = text.split(QLatin1Char('*'), Qt::KeepEmptyParts);
    if (text.isEmpty() || parts.size() < 2)
        return fallback;
    return QSize(parts.at(0).toInt(), parts.at(1).toInt());
}

WebSubWindow *open(QJsonObject request, const QString &cbKey, OrvWebView *opener, QWidget *parent)
{
    QString url = request.value(QStringLiteral("url")).toVariant().toString();
    // Completed before the lookup and stored back in request, so the window search and the new
    // window see the same absolute address.
    if (!url.isEmpty() && QUrl(url).isRelative()) {
        url = OrvUtils::urlSplicing({ OrvEngine::CoreEngine::instance()->getWebBaseUrl(), url });
        request.insert(QStringLiteral("url"), url);
    }
    const bool byPath = request.value(QStringLiteral("distinctKey")).toVariant().toString()
            == QLatin1String("path");
    if (QPointer<WebSubWindow> open
        = WebSubWindowManger::instance()->getWebSubWindow(url, byPath, QString())) {
        open->raise();
        return nullptr;
    }
    auto *window = new WebSubWindow(request, cbKey, opener ? opener->theme() : OrvWebView::Light,
                                    parent);
    // In a classroom the parent is the classroom's window, not the opener's
    // view: what the sub page may call comes from the opener alone.
    window->setOpener(opener);
    return window;
}

} // namespace SubWindows
