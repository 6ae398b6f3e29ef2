/*
 * Shows one message text over its own area; showWidget sets the text before showing, and
 * paintEvent draws whatever was set last.
 */
#include "picker/searchblankwidget.h"

#include <QPainter>

SearchBlankWidget *SearchBlankWidget::createInstance(QWidget *parent)
{
    return new SearchBlankWidget(parent);
}

SearchBlankWidget::SearchBlankWidget(QWidget *parent)
    : QWidget(parent, Qt::WindowFlags())
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    // Lets a style sheet background be painted for this QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
}

SearchBlankWidget::~SearchBlankWidget() = default;

void SearchBlankWidget::showWidget(const QString &text)
{
    setText(text);
    show();
}

void SearchBlankWidget::hideWidget()
{
    hide();
}

void SearchBlankWidget::setText(const QString &text)
{
    m_text = text;
    update();
}

void SearchBlankWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#666666")));
    // Centring in a rectangle 20 narrower moves the text 10 to the left: in a width of 300 its
    // middle is at 140, not 150.
    painter.drawText(rect().adjusted(0, 0, -20, 0), Qt::AlignCenter | Qt::TextWordWrap, m_text);
    painter.restore();
}
