#pragma once

#include <QJsonObject>
#include <QSize>
#include <QString>

class OrvWebView;
class QWidget;
class WebSubWindow;

namespace SubWindows {

// "740*600" as a size: an empty text gives fallback, and so does a text
// without a second part (which is never read); a part that is not a
// number reads as 0.
QSize sizeFromText(const QString &text, const QSize &fallback);

// A new sub window for a page's request under cbKey, in the theme of the
// opener's view and trusting what the opener's page trusts, or null when
// one is open for its address already (that one is raised). A relative
// address is a page of the web base address.
WebSubWindow *open(QJsonObject request, const QString &cbKey, OrvWebView *opener, QWidget *parent);

} // namespace SubWindows
