/*
 * Shows a text in a translucent rounded box that closes itself ShowMs after it appears. setText
 * fills the single label, fits the box to it and places it over the parent; showEvent places it
 * again, as either may have changed size while the box was hidden.
 */
#include "balloontipinroom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

BalloonTipInRoom::BalloonTipInRoom(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("BalloonTipInRoom"));
    // Without a parent the balloon is a window of its own, so it needs the flags of a frameless
    // tooltip.
    if (!parent)
        setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    // close() thereby deletes the balloon, so it must be created with new, and a plain pointer to
    // it dangles after the timeout.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("QWidget#BalloonTipInRoom { background: rgba(0,0,0,180);"
                                 " border-radius: 4px; }"
                                 "QLabel { color: #FFFFFF; font-size: 13px; }"));
    m_text->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(m_text);
    hide();
}

BalloonTipInRoom::~BalloonTipInRoom() = default;

void BalloonTipInRoom::setText(const QString &text, Qt::TextFormat format, bool withIcon)
{
    m_text->setTextFormat(format);
    m_text->setText(withIcon ? QStringLiteral("\u24D8 ") + text : text);
    adjustSize();
    place();
}

QString BalloonTipInRoom::text() const
{
    return m_text->text();
}

Qt::TextFormat BalloonTipInRoom::textFormat() const
{
    return m_text->textFormat();
}

void BalloonTipInRoom::setTopmost(bool topmost)
{
    m_topmost = topmost;
    if (topmost)
        raise();
}

void BalloonTipInRoom::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    place();
    if (m_topmost)
        raise();
    // With the balloon as the timer's context object, no close is delivered once it has been
    // deleted.
    QTimer::singleShot(ShowMs, this, &QWidget::close);
}

void BalloonTipInRoom::place()
{
    // Centred across and a third of the free height down: a 200 by 40 balloon over an 800 by 640
    // parent goes to (300, 200). Without a parent the position stays as it is.
    if (const QWidget *over = parentWidget())
        move((over->width() - width()) / 2, (over->height() - height()) / 3);
}
