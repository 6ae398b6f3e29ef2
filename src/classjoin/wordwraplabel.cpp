/*
 * Measures and paints a small grey wrapped hint, both with hintFont so that the height fits the
 * text.
 */
#include "classjoin/wordwraplabel.h"

#include <QPainter>

namespace {

QFont hintFont(QFont font)
{
    font.setPixelSize(12);
    return font;
}

} // namespace

WordWrapLabel::WordWrapLabel(const QString &text, QWidget *parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
{ }

WordWrapLabel::~WordWrapLabel() = default;

QSize WordWrapLabel::sizeHint() const
{
    QLabel measure(text());
    measure.setFont(hintFont(font()));
    measure.setWordWrap(true);
    // Painting starts 11 pixels in, leaving 237 of 248 for text, so lines measured at 229 still
    // fit.
    return QSize(248, measure.heightForWidth(229) + 8);
}

void WordWrapLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(hintFont(font()));
    painter.setPen(QColor("#808080"));
    painter.drawText(rect().adjusted(11, 0, 0, 0), Qt::TextWordWrap, text());
}
