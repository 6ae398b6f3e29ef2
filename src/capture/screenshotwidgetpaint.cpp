// What the capture overlay paints: the still desktop, dimmed outside the
// selection, the selection's decorations, and while nothing is selected
// either the magnifier or the tip balloon.

#include "capture/capturehelper.h"
#include "capture/monitorscale.h"
#include "capture/rubberband.h"
#include "capture/screenshotwidget.h"
#include "hub/textbyid.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>
#include <qdrawutil.h>

namespace ScreenShot {

namespace {

const QColor kGreen(26, 173, 25);

// Loaded on the first call rather than as a global, because a QPixmap needs the application object
// to exist.
const QPixmap &balloonBackground()
{
    static const QPixmap background(QStringLiteral(":/images/utils/roundrect_background.svg"));
    return background;
}

// Logical to device pixels, rounded outward so that no touched pixel is lost: (1,1) sized 3x3 at
// ratio 1.5 covers 1.5 to 6 and becomes (1,1) sized 5x5.
QRect toDevice(const QRect &r, qreal ratio)
{
    return QRectF(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio)
            .toAlignedRect();
}

} // namespace

void ScreenshotWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (!_grabShown) {
        // The grab may be done while its signal still waits in the queue.
        const QPixmap pic = CaptureHelper::instance()->finishedGrab(_grabId);
        if (!pic.isNull()) {
            _desktopPixmap = pic;
            _grabShown = true;
        }
    }
    const QRect g = geometry();
    QPainter painter(this);
    // From here on everything is drawn in desktop coordinates, the ones the selection and the
    // pointer use; a desktop starting at x -1920 is shifted right by 1920.
    painter.translate(-g.topLeft());
    painter.drawPixmap(g, _desktopPixmap);

    // The path's default odd-even rule makes the inner rectangle a hole, so the selection stays
    // bright; with none, the whole desktop is dimmed.
    QPainterPath dim;
    dim.addRect(g);
    dim.addRect(RubberBand::rect());
    painter.fillPath(dim, QColor(0, 0, 0, 100));

    const QPoint pointer = QCursor::pos();
    const double scale = getMonitorScale(pointer);
    if (RubberBand::rect().isValid())
        _rubberBand->paint(&painter, scale);
    if (RubberBand::stage() != RubberBand::Idle || !g.contains(pointer))
        return;
    if (_isAutoCapture)
        paintTipBalloon(painter, scale);
    else
        paintMagnifier(painter, pointer, scale);
}

// Tells mouseMoveEvent what to repaint, using the same layout functions as the painting. Both must
// agree, or parts of a moved box would stay on screen or be cut.
QRect ScreenshotWidget::infoRectAt(const QPoint &pos) const
{
    if (!geometry().contains(pos))
        return QRect();
    const double scale = getMonitorScale(pos);
    return _isAutoCapture ? balloon(font(), scale).rect : magnifierAt(pos, scale).info;
}

ScreenshotWidget::Magnifier ScreenshotWidget::magnifierAt(const QPoint &pos, double scale) const
{
    const QRect g = geometry();
    const QPoint local = pos - g.topLeft();
    const qreal ratio = _desktopPixmap.devicePixelRatio();
    Magnifier m;
    // A square of 40 logical pixels around the pointer. At ratio 2 and local (100,100) this reads
    // device (160,160) sized 80x80; shown 165 wide at scale 1, it is enlarged about four times.
    m.source = toDevice(QRect(local - QPoint(20, 20), QSize(40, 40)), ratio);
    const QPoint pixel = (QPointF(local) * ratio).toPoint();
    // copy() of a rectangle outside the pixmap would copy all of it.
    m.color = Qt::black;
    if (_desktopPixmap.rect().contains(pixel))
        m.color = _desktopPixmap.copy(QRect(pixel, QSize(1, 1))).toImage().pixelColor(0, 0);

    const int side = int(165 * scale);
    m.text = std::make_unique<QTextDocument>();
    QTextDocument &doc = *m.text;
    doc.setDocumentMargin(0);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(Qt::LeftToRight);
    doc.setDefaultTextOption(option);
    QFont font = doc.defaultFont();
    font.setPixelSize(int(12 * scale));
    doc.setDefaultFont(font);
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("POS:(%1,%2)").arg(pos.x()).arg(pos.y()));
    cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(QStringLiteral("RGB:(%1,%2,%3)")
                              .arg(m.color.red())
                              .arg(m.color.green())
                              .arg(m.color.blue()));
    cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(textById("ID_Screenshot_Mouse"));
    cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(textById("ID_Screenshot_TouchScreenOneFinger"));
    // The width inside the text area that paintMagnifier fills: side plus 1, less 5 at each end,
    // so 165 gives 156. The height computed next depends on this wrapping.
    doc.setTextWidth(side - 9);

    const int height = side + qCeil(doc.size().height()) + 10;
    // Below and right of the pointer by default, on the other side where it would pass an edge.
    // With side 165 and a desktop ending at 1920, a pointer at x 1800 gives 1985, so the box goes
    // to 1615.
    int x = pos.x() + 20;
    int y = pos.y() + 20;
    // The desktop's own right and bottom edges: on a desktop that reaches
    // into negative coordinates they are not its width and height.
    if (x + side > g.x() + g.width())
        x = pos.x() - 20 - side;
    if (y + height > g.y() + g.height())
        y = pos.y() - 20 - height;
    m.info = QRect(x, y, side, height);
    m.image = QRect(x, y, side, side);
    return m;
}

void ScreenshotWidget::paintMagnifier(QPainter &painter, const QPoint &pos, double scale)
{
    const Magnifier m = magnifierAt(pos, scale);
    _infoRect = m.info;
    painter.drawPixmap(m.image, _desktopPixmap, m.source);

    QPen pen = painter.pen();
    pen.setColor(kGreen);
    pen.setWidth(1);
    painter.setPen(pen);
    // The path contains a closed rectangle, so a brush left set would fill over the enlarged
    // picture.
    painter.setBrush(Qt::NoBrush);
    const QRectF image(m.image);
    QPainterPath path;
    path.addRect(image);
    path.moveTo(image.left(), image.center().y());
    path.lineTo(image.right(), image.center().y());
    path.moveTo(image.center().x(), image.top());
    path.lineTo(image.center().x(), image.bottom());
    painter.drawPath(path);

    // Starts one row lower because the frame's bottom line lies just below the image, and reaches
    // one column further to end flush with the frame's right line.
    QRect area(QPoint(m.info.x(), m.info.y() + m.image.height() + 1),
               QPoint(m.info.right() + 1, m.info.bottom()));
    painter.fillRect(area, Qt::black);
    area.adjust(5, 5, -5, -5);
    painter.save();
    painter.translate(area.topLeft());
    // Drawn through the layout because its context carries the palette; the text has to be white
    // on the black area.
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, area.width(), area.height());
    context.palette.setColor(QPalette::Text, Qt::white);
    m.text->documentLayout()->draw(&painter, context);
    painter.restore();
}

ScreenshotWidget::Balloon ScreenshotWidget::balloon(const QFont &base, double scale) const
{
    Balloon b;
    b.font = base;
    b.font.setPixelSize(int(14 * scale));
    const QFontMetrics metrics(b.font);
    b.tipText = textById(_showHideButton ? "ID_Screenshot_OneFingerOr" : "ID_Screenshot_OneFinger");
    b.hideText = textById("ID_Screenshot_HideClassroom");
    b.cancelText = textById("ID_Cancel");

    const QSize tipSize = metrics.size(Qt::TextSingleLine, b.tipText);
    const QSize hideSize = _showHideButton
            ? metrics.size(Qt::TextSingleLine, b.hideText) + QSize(16, 6)
            : QSize(0, 0);
    const QSize cancelSize = metrics.size(Qt::TextSingleLine, b.cancelText) + QSize(36, 0);
    const QSize content = tipSize + QSize(hideSize.width() + cancelSize.width() + 20, 0);

    const QPoint anchor = _startCursorPos + (_showHideButton ? QPoint(100, 20) : QPoint(30, 20));
    b.rect = QRect(anchor, content).adjusted(-10, -10, 10, 10);
    // Too close to the screen's right edge, the balloon goes left of the start position. Without
    // the hide button, a start at x 1850 and a width of 240 put its right edge at 1450.
    if (_startScreenRect.right() < b.rect.right()) {
        b.rect.moveRight(_showHideButton ? _startCursorPos.x() - 300
                                         : _startCursorPos.x() - b.rect.width() - 160);
    }
    b.tip = QRect(b.rect.left() + 16, b.rect.top(), tipSize.width(), b.rect.height());
    b.hideButton = _showHideButton
            ? QRect(b.tip.right() + 8, b.rect.top() + 5, hideSize.width(), b.rect.height() - 10)
            : QRect(0, 0, 0, 0);
    b.cancelButton = QRect(b.rect.right() - cancelSize.width(), b.rect.top(), cancelSize.width(),
                           b.rect.height());
    return b;
}

void ScreenshotWidget::paintTipBalloon(QPainter &painter, double scale)
{
    const Balloon b = balloon(painter.font(), scale);
    painter.setFont(b.font);
    // mouseReleaseEvent tests clicks against these, so the buttons react where they were last
    // painted; without the hide button its rectangle is empty.
    _hideButtonRect = b.hideButton;
    _cancelButtonRect = b.cancelButton;
    _infoRect = b.rect;

    // The margins keep the background's corners unscaled and stretch only what lies between them.
    const QMargins margins(10, 12, 10, 13);
    qDrawBorderPixmap(&painter, b.rect, margins, balloonBackground(), balloonBackground().rect(),
                      margins);

    painter.setPen(QColor(QStringLiteral("#FFB0B0B0")));
    painter.drawText(b.tip, Qt::AlignCenter, b.tipText);

    if (_showHideButton) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(QStringLiteral("#29FFFFFF")));
        painter.drawRoundedRect(b.hideButton, 4, 4);
        painter.setPen(QColor(QStringLiteral("#FFB0B0B0")));
        painter.drawText(b.hideButton, Qt::AlignCenter, b.hideText);
    }

    const QColor green(QStringLiteral("#FF009265"));
    painter.setPen(green);
    painter.setBrush(green);
    // One row shorter, since the pen's outline adds a row at the bottom. The plain rectangle over
    // the left 10 pixels squares off those corners, leaving only the right ones round.
    const QRect button = b.cancelButton.adjusted(0, 0, 0, -1);
    painter.drawRoundedRect(button, 4, 4);
    painter.drawRect(QRect(button.left(), button.top(), 10, button.height()));
    painter.setPen(QColor(QStringLiteral("#FFF5F5F5")));
    painter.drawText(b.cancelButton, Qt::AlignCenter, b.cancelText);
}

} // namespace ScreenShot
