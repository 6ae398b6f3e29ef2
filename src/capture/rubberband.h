#pragma once

#include "orvcommon_export.h"

#include <QPainterPath>
#include <QRect>

class QPainter;
class QWidget;

namespace ScreenShot {

class ScreenshotWidget;

// The selection of the capture overlay: one rectangle in desktop
// coordinates, its stage, its eight handles, and the small confirm box with
// the Cancel and OK buttons that stands at its bottom right. The rectangle
// and the stage belong to the process, not to one object, and outlive the
// overlay; the overlay clears them when it ends.
class ORVCOMMON_EXPORT RubberBand
{
public:
    enum Stage {
        Idle = 0,
        Selecting = 1,
        Selected = 2,
    };

    // Where a desktop point lies: on a handle, inside the rectangle (move)
    // or outside it.
    enum HitTestResult {
        None = 0,
        Left = 1,
        Top = 2,
        Right = 3,
        Bottom = 4,
        TopLeft = 5,
        TopRight = 6,
        BottomLeft = 7,
        BottomRight = 8,
        Inside = 9,
    };

    // The confirm box is made a hidden child of overlay; the overlay
    // deletes it.
    explicit RubberBand(ScreenshotWidget *overlay);

    static QRect rect();
    // rect is normalized; a null one means no selection.
    void setRect(const QRect &rect);

    static int stage();
    // Raises the stage to stage; false, changing nothing, when it is there
    // or beyond already.
    static bool advanceStage(int stage);
    static void resetStage();

    // A press may begin or continue a selection.
    bool acceptsPress() const;
    HitTestResult hitTest(const QPoint &point) const;
    // The zone of the drag in progress (None: no drag).
    void setHitResult(HitTestResult result);
    HitTestResult hitResult() const;

    // Border, handles and the size label, in desktop coordinates.
    void paint(QPainter *painter, double scale) const;

    void updateHandles();
    void updateConfirmBox();

    // The circle of handle index (0 to 7: left, top, right and bottom
    // edge, then the top-left, top-right, bottom-left and bottom-right
    // corner).
    QPainterPath handle(int index) const { return m_handles[index]; }
    QWidget *confirmBox() const { return m_confirmBox; }

private:
    QPainterPath m_handles[8];
    int m_hitResult = None;
    QWidget *m_confirmBox;
    QWidget *m_overlay;
};

} // namespace ScreenShot
