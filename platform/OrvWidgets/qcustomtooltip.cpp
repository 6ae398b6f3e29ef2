/*
 * Shows a single reusable tip window that sizes itself to its text and goes away by timer, by
 * hideText or with a followed widget. showText replaces everything about the previous tip,
 * including its followed widget and its timer, so calls may follow each other without hiding in
 * between. Following works through an event filter on the widget, which hideText takes off again.
 */
#include "qcustomtooltip.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

QCustomToolTip *QCustomToolTip::instance()
{
    // The QPointer turns null once the tip is deleted, so it does not dangle.
    static QPointer<QCustomToolTip> tip;
    if (!tip) {
        tip = new QCustomToolTip;
        // Goes with the application, before the widgets' last cleanup.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, tip.data(), &QObject::deleteLater);
    }
    return tip;
}

QCustomToolTip::QCustomToolTip()
    : QWidget(nullptr,
              Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint
                      | Qt::WindowDoesNotAcceptFocus)
    , m_hideTimer(new QTimer(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The mouse passes through to what lies beneath, so a tip under the cursor does not take its
    // events.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &QCustomToolTip::hideText);
}

QCustomToolTip::~QCustomToolTip() = default;

void QCustomToolTip::setFontSize(int pixelSize)
{
    QFont f = font();
    f.setPixelSize(pixelSize);
    setFont(f);
}

void QCustomToolTip::showText(const QPoint &pos, const QString &text, QWidget *widget, int msecs,
                              bool followWidget, const QMargins &margins, const QColor &textColor,
                              const QColor &backgroundColor)
{
    // Taken off the previous widget first; otherwise its hiding would still close the new tip.
    if (m_followed)
        m_followed->removeEventFilter(this);
    m_followed = followWidget ? widget : nullptr;
    if (m_followed)
        m_followed->installEventFilter(this);
    m_text = text;
    m_margins = margins;
    m_textColor = textColor;
    m_backgroundColor = backgroundColor;
    m_msecs = msecs;
    // Measured with the current font, so setFontSize has to be called before showText to count. A
    // text of 60 by 14 with margins of 8 at the sides and 4 above and below gives a window of 76
    // by 22.
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text);
    resize(textSize.width() + margins.left() + margins.right(),
           textSize.height() + margins.top() + margins.bottom());
    move(pos);
    show();
    raise();
    // A tip already visible at the same size would otherwise keep its old text and colours.
    update();
    // Starting a running timer restarts it, giving the new tip its full time. With 0 or less no
    // timer runs and the tip stays until something else hides it.
    if (msecs > 0)
        m_hideTimer->start(msecs);
    else
        m_hideTimer->stop();
}

void QCustomToolTip::hideText()
{
    m_hideTimer->stop();
    if (m_followed) {
        m_followed->removeEventFilter(this);
        m_followed = nullptr;
    }
    hide();
}

void QCustomToolTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(box, m_backgroundColor);
    painter.setPen(m_textColor);
    painter.drawText(rect().marginsRemoved(m_margins), Qt::AlignCenter | Qt::TextSingleLine,
                     m_text);
}

bool QCustomToolTip::eventFilter(QObject *watched, QEvent *event)
{
    // m_followed is a plain pointer, so it is dropped on Destroy as well as on Hide, before the
    // widget is gone.
    if (watched == m_followed
        && (event->type() == QEvent::Hide || event->type() == QEvent::Destroy))
        hideText();
    return QWidget::eventFilter(watched, event);
}
