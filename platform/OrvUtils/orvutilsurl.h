#pragma once

#include <QString>
#include <QStringList>

namespace OrvUtils {

// Joins a base address and path pieces with exactly one "/" between
// neighbours, whatever slashes each piece brings ("http://h/api/",
// "/a/b" -> "http://h/api/a/b"). Empty pieces are skipped.
QString urlSplicing(const QStringList &parts);

} // namespace OrvUtils
