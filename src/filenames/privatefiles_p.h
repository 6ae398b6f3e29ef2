#pragma once

#include "orvcommon_export.h"

#include <QString>

#include <memory>

class QByteArray;
class QImage;
class QTemporaryDir;

// Files the library writes for the user alone: what it hands to the
// clipboard, a chat or an upload, in the system's temporary folder, which
// every user of the machine can read and write in.
namespace PrivateFiles {

// Writes bytes to path, readable and writable by its owner only. Whatever
// is at path already, a link included, is removed first and never written
// through; when it cannot be removed (another user's file in a shared
// folder) the write fails. False on any failure, which is logged; nothing
// is left at path then.
ORVCOMMON_EXPORT bool writeOwnerOnly(const QString &path, const QByteArray &bytes);
// image encoded in format at quality, written as above.
ORVCOMMON_EXPORT bool writeOwnerOnly(const QString &path, const QImage &image, const char *format,
                                     int quality = -1);
// A byte copy of the file source, written as above.
ORVCOMMON_EXPORT bool copyOwnerOnly(const QString &source, const QString &path);

} // namespace PrivateFiles

// A folder of its own in the system's temporary folder, readable by the
// user only, made on first use and removed with this object. Every file
// asked for gets a new folder in it, so a file that an earlier upload or
// chat may still read is never written over, and no name from outside can
// meet another file.
class ORVCOMMON_EXPORT PrivateTempFolder
{
public:
    // The folder is named prefix, "-" and six random characters.
    explicit PrivateTempFolder(const QString &prefix);
    ~PrivateTempFolder();

    // A path for name's safe file name (FileNames::safeName), or for
    // fallback's when that leaves nothing, in a new folder. Empty when no
    // folder can be made.
    QString nextPath(const QString &name, const QString &fallback);
    // Empty until the first path was asked for.
    QString root() const;

private:
    const QString m_prefix;
    std::unique_ptr<QTemporaryDir> m_root;
    int m_count = 0;
};
