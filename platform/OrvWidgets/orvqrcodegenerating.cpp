/*
 * Draws a three-quarter arc that a timer turns while the animation runs. Stopping keeps the angle,
 * so a later start goes on from there.
 */
#include "orvqrcodegenerating.h"

#include <QPainter>
#include <QTimer>

OrvQRcodeGenerating::OrvQRcodeGenerating(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("OrvQRcodeGenerating"));
    // 30 degrees every 50 ms makes 12 steps, or about 600 ms, for a full turn.
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

OrvQRcodeGenerating::~OrvQRcodeGenerating() = default;

void OrvQRcodeGenerating::setIsShowBackgroundImage(bool show)
{
    m_showBackground = show;
    update();
}

void OrvQRcodeGenerating::startAnimation()
{
    m_timer->start();
}

void OrvQRcodeGenerating::stopAnimation()
{
    m_timer->stop();
}

bool OrvQRcodeGenerating::isAnimating() const
{
    return m_timer->isActive();
}

void OrvQRcodeGenerating::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_showBackground)
        painter.fillRect(rect(), QColor(0xF7, 0xF7, 0xF7));
    // A third of the shorter side: at 120 x 90 the arc is 30 across and starts 15 left of and
    // above the centre.
    const int side = std::min(width(), height()) / 3;
    const QRect arc(rect().center() - QPoint(side / 2, side / 2), QSize(side, side));
    painter.setPen(QPen(QColor(0x00, 0x92, 0x65), 2));
    // Angles are in sixteenths of a degree and positive ones run counter-clockwise, so the minus
    // sign makes the arc turn clockwise.
    painter.drawArc(arc, -m_angle * 16, 270 * 16);
}
