/*
 * Measures and paints wrapped plain text with one shared routine, so the height reported to the
 * parent layout and the drawn lines come from the same line breaks. Changing the text or the wrap
 * mode asks for both a new layout pass and a repaint, since either can change the number of lines.
 */
#include "orvplaintextlabel.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

// Lays text out at width and returns its height; draws it when a painter
// is given.
int layOut(const QString &text, const QFont &font, QTextOption::WrapMode mode, int width,
           QPainter *painter)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Lines are stacked by hand: each starts where the heights before it end, and the final
        // sum is the text height.
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    if (painter)
        layout.draw(painter, QPointF(0, 0));
    return int(std::ceil(height));
}

} // namespace

OrvPlainTextLabel::OrvPlainTextLabel(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag in the policy, layouts would not ask heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

OrvPlainTextLabel::~OrvPlainTextLabel() = default;

void OrvPlainTextLabel::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

void OrvPlainTextLabel::setWordWrapMode(QTextOption::WrapMode mode)
{
    m_wrapMode = mode;
    updateGeometry();
    update();
}

QSize OrvPlainTextLabel::sizeHint() const
{
    // A fixed width is taken as it is; otherwise the current width counts, but at least 100, so a
    // label still 40 wide is measured at 100 and not as a tall, narrow column.
    const int w = minimumWidth() == maximumWidth() ? maximumWidth() : qMax(width(), 100);
    return QSize(w, heightForWidth(w));
}

int OrvPlainTextLabel::heightForWidth(int width) const
{
    return layOut(m_text, font(), m_wrapMode, width, nullptr);
}

void OrvPlainTextLabel::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    layOut(m_text, font(), m_wrapMode, width(), &painter);
}
