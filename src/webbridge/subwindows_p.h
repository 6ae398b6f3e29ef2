#pragma once

#include <QJsonObject>
#include <QString>

class OrvWebView;
class QWidget;
class WebSubWindow;

namespace SubWindows {

// A new sub window for a page's request under cbKey, in the theme of the
// opener's view, or null when one is open for its address already (that
// one is raised). A relative address is a page of the web base address.
WebSubWindow *open(QJsonObject request, const QString &cbKey, OrvWebView *opener, QWidget *parent);

} // namespace SubWindows
