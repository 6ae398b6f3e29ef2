#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace OrvPainterBase {

// The board's picture capture: a frameless window over the whole desktop
// showing a frozen picture of it, on which the user drags the rectangle to
// take. Ends with exactly one of taken or canceled, then hides.
class CutPictureOverlay : public QWidget
{
    Q_OBJECT
public:
    // desktop is the picture of the virtual desktop whose top-left corner
    // lies at origin in global coordinates.
    CutPictureOverlay(const QPixmap &desktop, const QPoint &origin);

    // A picture of every screen, composed at their places; null when no
    // screen gives one.
    static QPixmap grabDesktop(QPoint *origin);

    QRect selection() const { return m_selection; }
    void cancel();

Q_SIGNALS:
    void taken(const QPixmap &picture);
    void canceled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finish(bool take);

    QPixmap m_desktop;
    QPoint m_pressPoint;
    QRect m_selection;
    bool m_dragging = false;
    bool m_done = false;
};

} // namespace OrvPainterBase
