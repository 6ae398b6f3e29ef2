/*
 * Paints a combo box entirely by itself and, when built with a read-only line, lets a click on
 * that line open the list. The constructor puts an event filter on the line edit; the filter calls
 * showPopup, which applies the chosen list width before the base class opens the list.
 */
#include "qcustomcombobox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

QCustomComboBox::QCustomComboBox(QWidget *parent, bool readOnlyLine)
    : QComboBox(parent)
{
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    if (readOnlyLine) {
        // Must come first: lineEdit() is null until the box is editable.
        setEditable(true);
        lineEdit()->setReadOnly(true);
        lineEdit()->installEventFilter(this);
        // Typed text would otherwise become an item on Return.
        setInsertPolicy(QComboBox::NoInsert);
    }
}

QCustomComboBox::~QCustomComboBox() = default;

void QCustomComboBox::showPopup()
{
    if (m_popupWidth > 0)
        view()->setFixedWidth(m_popupWidth);
    QComboBox::showPopup();
}

bool QCustomComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // Other buttons and a disabled box fall through to the base class. Returning true keeps the
    // handled release from the line edit.
    if (watched == lineEdit() && m_clickLineEdit && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && isEnabled()) {
        showPopup();
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void QCustomComboBox::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the 1-pixel outline falls on whole pixels: for a width of 100 it runs
    // along 0.5 and 99.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QColor(hasFocus() || view()->isVisible() ? 0x009265 : 0xD3D3D3));
    painter.setBrush(isEnabled() ? QColor(0xFFFFFF) : QColor(0xF4F5F7));
    painter.drawRoundedRect(frame, 4, 4);
    // The arrow: a small chevron at the right.
    const QPointF tip(width() - 14, height() / 2.0 + 2);
    // For a box of 120 by 30 the tip is at (106, 17) and the arms start at (102, 13) and (110,
    // 13), centred on the middle height of 15.
    QPainterPath arrow;
    arrow.moveTo(tip + QPointF(-4, -4));
    arrow.lineTo(tip);
    arrow.lineTo(tip + QPointF(4, -4));
    painter.setPen(QPen(QColor(0x6D6D6D), 1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(arrow);
    // An editable box leaves its text to the line edit. Here the text ends 24 pixels before the
    // right edge, clear of the chevron.
    if (!isEditable()) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(rect().adjusted(8, 0, -24, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         currentText());
    }
}
