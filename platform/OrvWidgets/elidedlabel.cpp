/*
 * Keeps the full text apart from what QLabel shows and cuts it anew whenever the text or the size
 * changes.
 */
#include "elidedlabel.h"

#include <QFontMetrics>

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{ }

ElidedLabel::~ElidedLabel() = default;

void ElidedLabel::setText(const QString &text)
{
    m_fullText = text;
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // An ellipsis, so a layout may squeeze the label as far as that.
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("\u2026")),
                 QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    // Cut from m_fullText rather than text(), so a label that grows wider gets its lost letters
    // back.
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, width());
    // Must name QLabel: this class's own setText would call elide() again without end.
    QLabel::setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}
