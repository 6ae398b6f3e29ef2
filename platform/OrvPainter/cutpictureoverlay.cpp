/*
 * Lets the user cut a rectangle out of a frozen picture of the desktop. grabDesktop composes that
 * picture first, and the constructor lays the window over the same area. Mouse events then shape
 * m_selection, which paintEvent leaves undimmed, and every way out of a drag or a cancel runs
 * through finish, which answers with a single signal.
 */
#include "cutpictureoverlay_p.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace OrvPainterBase {

namespace {

// A drag from 10 to 70 takes 60 pixels.
QRect spanned(const QPoint &from, const QPoint &to)
{
    // Built from a corner and a size, because a QRect made from two corner points counts both ends
    // and would give 61 pixels for 10 to 70.
    return QRect(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                 QSize(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())));
}

} // namespace

CutPictureOverlay::CutPictureOverlay(const QPixmap &desktop, const QPoint &origin)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
    , m_desktop(desktop)
{
    setObjectName(QStringLiteral("OrvPainterCutPicture"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
    // The window is sized in logical pixels: a 3840 pixel wide picture with ratio 2 covers 1920.
    setGeometry(QRect(origin, desktop.size() / desktop.devicePixelRatio()));
}

QPixmap CutPictureOverlay::grabDesktop(QPoint *origin)
{
    QRect desktop;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        desktop |= screen->geometry();
    if (desktop.isEmpty())
        return QPixmap();
    QPixmap picture(desktop.size());
    picture.fill(Qt::black);
    bool any = false;
    QPainter painter(&picture);
    for (QScreen *screen : screens) {
        const QPixmap shot = screen->grabWindow(0);
        if (shot.isNull())
            continue;
        any = true;
        // Screens may lie left of or above the primary one, so places are taken relative to the
        // union: a screen at x -1920 lands at 0. The target has the screen's logical size, which
        // scales a high-density shot down to fit.
        painter.drawPixmap(
                QRect(screen->geometry().topLeft() - desktop.topLeft(), screen->geometry().size()),
                shot);
    }
    // Platforms without a picture of their screens (offscreen, some
    // Wayland sessions) still show the application's own windows.
    if (!any) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (!window->isVisible() || window->isMinimized()
                || window->objectName() == QLatin1String("OrvPainterCutPicture"))
                continue;
            any = true;
            painter.drawPixmap(window->geometry().topLeft() - desktop.topLeft(), window->grab());
        }
    }
    painter.end();
    if (origin)
        *origin = desktop.topLeft();
    return any ? picture : QPixmap();
}

void CutPictureOverlay::cancel()
{
    finish(false);
}

void CutPictureOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(rect(), m_desktop);
    // Everything but the selection is dimmed.
    QRegion dim(rect());
    dim -= m_selection;
    painter.setClipRegion(dim);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
    painter.setClipping(false);
    // drawRect covers one pixel more than the given width and height, hence the adjustment by -1.
    if (!m_selection.isEmpty()) {
        painter.setPen(QPen(QColor(0x00, 0x92, 0x65), 2));
        painter.drawRect(m_selection.adjusted(0, 0, -1, -1));
    }
}

void CutPictureOverlay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        finish(false);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_pressPoint = event->pos();
    m_selection = QRect();
    update();
}

void CutPictureOverlay::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking is on, so moves also arrive with no button held.
    if (!m_dragging)
        return;
    m_selection = spanned(m_pressPoint, event->pos()) & rect();
    update();
}

void CutPictureOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    m_selection = spanned(m_pressPoint, event->pos()) & rect();
    // A click without a drag takes nothing; the user drags again.
    if (m_selection.width() < 2 || m_selection.height() < 2) {
        m_selection = QRect();
        update();
        return;
    }
    finish(true);
}

void CutPictureOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(false);
        return;
    }
    // A release either finishes or clears the selection, so Enter finds one only while a drag is
    // still going on.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !m_selection.isEmpty()) {
        finish(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CutPictureOverlay::finish(bool take)
{
    // Only the first call counts; a later cancel or key press must not send a second signal.
    if (m_done)
        return;
    m_done = true;
    const qreal ratio = m_desktop.devicePixelRatio();
    // Selections are in logical pixels, the picture in device pixels: 100 wide at ratio 2 copies
    // 200. QPixmap::copy takes the whole picture for an empty rectangle, so callers pass true only
    // with a selection.
    const QRect source(m_selection.topLeft() * ratio, m_selection.size() * ratio);
    const QPixmap picture = take ? m_desktop.copy(source) : QPixmap();
    // Closing with WA_DeleteOnClose defers the deletion to the event loop, so the signals below
    // can still be sent from this object.
    close();
    if (take)
        Q_EMIT taken(picture);
    else
        Q_EMIT canceled();
}

} // namespace OrvPainterBase
