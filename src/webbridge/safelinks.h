#pragma once

#include <QUrl>

// Links a page asks the desktop to open. Pages are web content: only web
// addresses go to the desktop's handler, never a file, a program or any
// other scheme it might run.
namespace SafeLinks {

bool isWebLink(const QUrl &url);
// Opens url with the desktop's handler when it is a web link; any other is
// refused and logged. True when it was handed over.
bool openWebLink(const QUrl &url);

} // namespace SafeLinks
