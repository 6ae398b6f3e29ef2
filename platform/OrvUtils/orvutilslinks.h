#pragma once

#include <QString>
#include <QUrl>

namespace OrvUtils {

// True when text, without surrounding white space, is one link: a scheme
// followed by an address ("https://...", "ftp://...", "file:///...",
// "mailto:..."), with no white space inside. Which scheme it names is for
// the caller to judge.
bool stringIsUrl(const QString &text);

// The class sn that a class invitation link carries (its "sn" query
// value); empty when there is none.
QString getSnFromUrl(const QUrl &url);
// The course id that a course link carries (its "cid" or "courseId" query
// value); empty when there is none.
QString getCourseIDFromUrl(const QUrl &url);
// The contact key of a user's card link ("userSecretKey" query value of a
// link in text); empty when there is none.
QString getUserSecretKeyFromText(const QString &text);

} // namespace OrvUtils
