#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <map>

class QWidget;
class QWindow;

// Frameless top-level windows that still move like framed ones: a press
// in the window's movable area and a drag move the window. The client's
// helper also resizes by the border and keeps the system's snapping; here
// only moving is done.
class FramelessManager : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // Width of the border that resizes the window; -1 the system's,
        // 0 none.
        int resizeBorderWidth = -1;
        // Draw the system's shadow around the window.
        bool shadow = true;
        // Let the system snap the window to the screen's edges.
        bool snapToScreenEdges = false;
        // True for a point (in the window's coordinates) that drags it.
        std::function<bool(const QPoint &)> movableArea;
        // True for a point that the window handles itself even inside the
        // movable area (its own buttons).
        std::function<bool(const QPoint &)> ignoredArea;
        // Rows from the top that drag the window where no movableArea is
        // given: the height of its title bar.
        int titleBarHeight = 0;
        // The dark look of the frame and its shadow.
        bool dark = false;
    };

    static FramelessManager *instance();

    // Makes window frameless and gives it its native window.
    static QWindow *createWindowHandle(QWidget *window);
    static void addWindow(QWindow *handle, const Options &options);
    static void removeWindow(QWindow *handle);
    bool isManaged(QWindow *handle) const { return m_windows.count(handle) != 0; }
    // The options a window was added with; defaults for one never added.
    static Options options(QWindow *handle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FramelessManager() = default;

    struct Managed
    {
        Options options;
        bool dragging = false;
        QPoint pressGlobal;
        QPoint startPosition;
    };
    std::map<QWindow *, Managed> m_windows;
};
