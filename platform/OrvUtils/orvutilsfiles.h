#pragma once

#include <QString>

#include <vector>

namespace OrvUtils {

// Removes each file; a file that is already gone counts as removed. False
// when any file is still there afterwards.
bool deleteFiles(const std::vector<QString> &files);

// Whether a file can be written at filePath: its folder exists and takes
// new files, and an existing file of that name may be replaced. When not,
// errorText gets a sentence for the user.
bool folderIsWriteable(const QString &filePath, QString &errorText);

// The folder where downloads go when the user picks none: the per-user
// setting "defaultSaveFilePath", else the system's download folder.
QString defaultSaveFilePath();


} // namespace OrvUtils
