#pragma once

#include <QtGlobal>

namespace OrvUtils {

// What the organisation lets a user do with one of its files: bits of the
// permission value the server sends with the file.
enum OrgFileAuthInfo : quint64 {
    OrgFileAuthPreview = 0x1,
    OrgFileAuthEditInfo = 0x2,
    OrgFileAuthShare = 0x4,
    OrgFileAuthDownload = 0x8,
    OrgFileAuthPrint = 0x10,
};

// True when permission holds every bit of wanted.
inline bool isHavePermission(quint64 permission, quint64 wanted)
{
    return (permission & wanted) == wanted;
}

} // namespace OrvUtils
