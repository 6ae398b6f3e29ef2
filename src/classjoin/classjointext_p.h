#pragma once

#include "lessoninfo.h"

#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Texts the invitation tabs build the same way: escaping for their
// rich-text rows, eliding at a pixel size, a lesson's time and teacher.
namespace ClassJoinText {

// "&", "<", ">", the space and the double quote as entities, in that
// order, so a value reads as itself inside rich text.
QString escapeHtml(const QString &text);

// text elided at the right to width, measured in font at pixelSize.
QString elided(const QFont &font, int pixelSize, const QString &text, int width);

// A tooltip that shows text exactly: escaped and marked as rich text, so
// neither markup in the text nor its entities are interpreted.
QString literalTooltip(const QString &text);
// Sets the tooltip of label to full when shown differs from it (the
// label's text was elided), else clears it.
void setElidedTooltip(QWidget *label, const QString &shown, const QString &full);

// The start of a lesson as the cards show it: year first with the Beijing
// time note for a Chinese interface in a Chinese time zone, else month
// first with the zone's offset name.
QString lessonTimeText(qint64 startTime);

// The lesson's teacher as the contacts engine names them, else as the
// lesson does.
QString lessonTeacherName(const OrvEngine::LessonInfo &lesson);

} // namespace ClassJoinText
