#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextOption>

class QPainter;
class QRect;

// Text helpers of the client's utilities for search results: matched
// characters drawn in a colour of their own, masked e-mail addresses and
// text made safe for rich text.
namespace OrvUtils {

// Draws text as one line whose top is the top of rect, aligned
// horizontally as option says, with the characters named by positions in
// highlightColor and the others in textColor. The text is drawn
// literally: markup in it is shown, never interpreted, and line breaks
// show as blanks.
//
// positions is a match position string: "a,b" items joined by ";", a the
// first matched character, b one past the last, both counted from the
// start of the value, which starts offset characters into text (after a
// label). Items that do not parse are skipped, and positions are clamped
// to the characters actually drawn. elideMode 1 (Qt::ElideRight) shortens
// the text to width with an ellipsis at the end; any other value draws it
// whole, cut off at the sides of rect.
void highlight(QPainter *painter, const QRect &rect, const QString &positions,
               const QColor &highlightColor, const QColor &textColor, const QTextOption &option,
               const QFont &font, const QString &text, int width, int elideMode, int offset);

// An e-mail address as the lists show it. With mask, the two characters
// on each side of the first "@" become "*" ("jo**@**ample.com"); without
// an "@", the first two characters. The length never changes, so match
// positions counted in the address stay on their characters.
QString displayEmail(const QString &email, bool mask);

// Rewrites text so that rich text shows it literally; with lineBreaks its
// line breaks become "<br/>".
void escapeHtmlTag(QString &text, bool lineBreaks);

} // namespace OrvUtils
