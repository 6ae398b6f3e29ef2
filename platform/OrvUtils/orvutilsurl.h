#pragma once

#include <QString>
#include <QStringList>

namespace OrvUtils {

// Joins a base address and path pieces with exactly one "/" between
// neighbours, whatever slashes each piece brings ("http://h/api/",
// "/a/b" -> "http://h/api/a/b"). Empty pieces are skipped.
QString urlSplicing(const QStringList &parts);
// An HTTP status that sends the client elsewhere (301, 302, 303, 307, 308).
bool isRedirecting(int httpStatus);

} // namespace OrvUtils
