#pragma once

#include <QString>

#include <vector>

namespace OrvUtils {

// Removes each file; a file that is already gone counts as removed. False
// when any file is still there afterwards.
bool deleteFiles(const std::vector<QString> &files);

} // namespace OrvUtils
