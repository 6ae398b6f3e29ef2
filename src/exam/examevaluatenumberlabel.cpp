/*
 * Paints a count into a small rounded badge of fixed size: setNumber stores the value and asks for
 * a repaint, and paintEvent turns it into text.
 */
#include "exam/examevaluatenumberlabel.h"

#include <QPainter>
#include <QPainterPath>

ExamEvaluateNumberLabel::ExamEvaluateNumberLabel(QWidget *parent)
    : QLabel(parent)
{
    setFixedSize(22, 16);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ExamEvaluateNumberLabel::setNumber(int number)
{
    m_number = number;
    update();
}

void ExamEvaluateNumberLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(12);
    const QString text = m_number <= 99 ? QString::number(m_number) : QStringLiteral("99+");
    QPainterPath badge;
    badge.addRoundedRect(rect(), 7, 7);
    // Qt reads eight digits with alpha first: 0F is 15 of 255, black at about 6 percent.
    painter.fillPath(badge, QColor(QStringLiteral("#0F000000")));
    painter.setPen(QColor(QStringLiteral("#6D6D6D")));
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, text);
}
