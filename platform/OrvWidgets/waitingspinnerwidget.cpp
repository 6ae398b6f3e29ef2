/*
 * Draws a turning wheel of fading lines in paintEvent, sized and placed over the parent by
 * updateGeometryOnParent. A timer advances m_step, the index of the brightest line, and asks for a
 * repaint; start and stop run the timer and call blockParent to disable and restore the widgets
 * underneath. The size setters, the close button and the parent's resize events lead back to
 * updateGeometryOnParent, which must agree with paintEvent on the wheel's size and margins.
 */
#include "waitingspinnerwidget.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QtMath>

WaitingSpinnerWidget::WaitingSpinnerWidget(QWidget *parent, bool centerOnParent,
                                           bool disableParentWhenSpinning)
    : QWidget(parent)
    , m_timer(new QTimer(this))
    , m_centerOnParent(centerOnParent)
    , m_disableParent(disableParentWhenSpinning)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // One line per 80 ms tick: the default 12 lines take 960 ms a turn.
        m_step = (m_step + 1) % m_lines;
        update();
    });
    if (parent)
        parent->installEventFilter(this);
    updateGeometryOnParent();
    // An explicit hide keeps the spinner hidden when the parent is shown later.
    hide();
}

void WaitingSpinnerWidget::setInnerRadius(int radius)
{
    m_innerRadius = radius;
    updateGeometryOnParent();
}

void WaitingSpinnerWidget::setLineLength(int length)
{
    m_lineLength = length;
    updateGeometryOnParent();
}

void WaitingSpinnerWidget::setLineWidth(int width)
{
    m_lineWidth = width;
    updateGeometryOnParent();
}

void WaitingSpinnerWidget::setNumberOfLines(int lines)
{
    // At least one line, since the count is a divisor in paintEvent and in the timer. A step past
    // the new count wraps: step 11 of 12 becomes step 3 of 8.
    m_lines = qMax(1, lines);
    m_step %= m_lines;
}

void WaitingSpinnerWidget::setText(const QString &text, bool updateSize)
{
    m_text = text;
    if (updateSize)
        updateGeometryOnParent();
    update();
}

void WaitingSpinnerWidget::setCloseButtonVisible(bool visible)
{
    if (!m_closeButton) {
        if (!visible)
            return;
        m_closeButton = new QToolButton(this);
        m_closeButton->setObjectName(QStringLiteral("closeBtn"));
        m_closeButton->setText(QStringLiteral("\u00D7"));
        m_closeButton->setAutoRaise(true);
        m_closeButton->setFixedSize(20, 20);
        m_closeButton->setStyleSheet(
                QStringLiteral("QToolButton#closeBtn{color:#FFFFFF;border:none;font-size:14px;}"));
        connect(m_closeButton, &QToolButton::clicked, this, &WaitingSpinnerWidget::emitCloseWidget);
    }
    m_closeButton->setVisible(visible);
    updateGeometryOnParent();
}

bool WaitingSpinnerWidget::isCloseButtonVisible() const
{
    // isHidden tells whether the button itself was hidden; isVisible would also be false whenever
    // the spinner around it is hidden.
    return m_closeButton && !m_closeButton->isHidden();
}

void WaitingSpinnerWidget::start()
{
    m_spinning = true;
    updateGeometryOnParent();
    show();
    raise();
    if (m_disableParent)
        blockParent(true);
    m_timer->start();
}

void WaitingSpinnerWidget::stop()
{
    m_spinning = false;
    hide();
    if (m_disableParent)
        blockParent(false);
    m_timer->stop();
    m_step = 0;
}

void WaitingSpinnerWidget::blockParent(bool block)
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // Undoes just what was recorded when blocking, whatever the close button shows now, so a stop
    // without a start enables nothing.
    if (!block) {
        if (m_parentDisabled)
            parent->setEnabled(true);
        m_parentDisabled = false;
        for (const QPointer<QWidget> &sibling : qAsConst(m_disabledSiblings)) {
            if (sibling)
                sibling->setEnabled(true);
        }
        m_disabledSiblings.clear();
        return;
    }
    if (!isCloseButtonVisible()) {
        parent->setEnabled(false);
        m_parentDisabled = true;
        return;
    }
    for (QWidget *sibling :
         parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Widgets that were already disabled stay out of the list, so unblocking does not enable
        // them; separate windows are left alone.
        if (sibling == this || sibling->isWindow() || !sibling->isEnabled())
            continue;
        sibling->setEnabled(false);
        // A sibling may be deleted during the spin; its QPointer then turns null and unblocking
        // skips it.
        m_disabledSiblings << sibling;
    }
}

void WaitingSpinnerWidget::updateGeometryOnParent()
{
    // With the defaults this is 2 * (10 + 10) + 2 = 42, and the widget is 66 wide with a margin of
    // 12 on each side.
    const int wheel = 2 * (m_innerRadius + m_lineLength) + m_lineWidth;
    int width = wheel + 24;
    int height = wheel + 24;
    if (!m_text.isEmpty()) {
        const QFontMetrics metrics(font());
        width = qMax(width, metrics.horizontalAdvance(m_text) + 24);
        height += metrics.height() + 8;
    }
    resize(width, height);
    if (m_closeButton)
        m_closeButton->move(width - m_closeButton->width() - 2, 2);
    if (m_centerOnParent && parentWidget()) {
        move((parentWidget()->width() - width) / 2, (parentWidget()->height() - height) / 2);
    }
}

bool WaitingSpinnerWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        updateGeometryOnParent();
    return QWidget::eventFilter(watched, event);
}

void WaitingSpinnerWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_opacity > 0) {
        QPainterPath box;
        box.addRoundedRect(rect(), m_borderRadius, m_borderRadius);
        painter.fillPath(box, QColor(0, 0, 0, qRound(255 * m_opacity)));
    }
    const int wheel = 2 * (m_innerRadius + m_lineLength) + m_lineWidth;
    const QPointF centre(width() / 2.0, 12 + wheel / 2.0);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_lines; ++i) {
        painter.save();
        painter.translate(centre);
        painter.rotate(360.0 * i / m_lines);
        QColor color = m_color;
        const int distance = (m_step - i + m_lines) % m_lines;
        color.setAlphaF(qMax(0.15, 1.0 - double(distance) / m_lines));
        painter.setBrush(color);
        painter.drawRoundedRect(
                QRectF(m_innerRadius, -m_lineWidth / 2.0, m_lineLength, m_lineWidth),
                m_lineWidth / 2.0, m_lineWidth / 2.0);
        painter.restore();
    }
    if (!m_text.isEmpty()) {
        painter.setPen(m_color);
        painter.drawText(QRect(0, 12 + wheel + 4, width(), height() - wheel - 16),
                         Qt::AlignHCenter | Qt::AlignTop, m_text);
    }
}
