#pragma once

#include <QString>

namespace OrvUtils {

// The front-end developers' hook: while a page path is being debugged
// (settings key "webDebugUrls", an object of page path -> address), its
// address is rewritten to the one they serve. Unchanged otherwise.
void frontEndDebugHook(const QString &pagePath, QString &address);
// An account of the client's own (not one signed in through a partner).
bool isNativeAccount(const QString &account);

} // namespace OrvUtils
