#pragma once

#include "orvcommon_export.h"

#include <QString>
#include <QStringList>

// Every name that comes from outside (a server's reply, a page, a chat
// message) becomes a file name here before anything is written under it.
// The rules work on characters, not on regular expressions: Qt's regular
// expressions match nothing at all in text that holds half a surrogate
// pair, which JSON and chat texts may carry.
namespace FileNames {

// The last piece of name after any "/" or "\", with every character
// Windows forbids in a name (<>:"|?*, U+0000 to U+001F) and every half of
// a surrogate pair replaced by "_", white space dropped at its start and
// white space and dots at its end (Windows drops them, which would change
// the name), and "_" put before a device name ("CON", "nul.txt", "COM1"
// ...). Empty when nothing is left, as for "", "." and "..": the caller
// picks the name to use then.
ORVCOMMON_EXPORT QString safeName(const QString &name);

// path itself, or "base(1).suffix", "base(2).suffix" ... beside it: the
// first that names no existing file and is not in taken (compared without
// case, as the client's disks compare names).
ORVCOMMON_EXPORT QString freeName(const QString &path, const QStringList &taken = {});

// path, as a save dialog answered it, with "." and suffix added when its
// own suffix is another (compared with cs), so the file keeps its type.
// The dialog asked before replacing the name typed, not the one with the
// suffix added: when that one is taken, a free name beside it (freeName).
ORVCOMMON_EXPORT QString withSuffix(const QString &path, const QString &suffix,
                                    Qt::CaseSensitivity cs = Qt::CaseSensitive);

} // namespace FileNames
