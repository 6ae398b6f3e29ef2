#pragma once

#include "canvas/canvasrules_p.h"
#include "canvas/imagepreviewmenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWheelEvent>

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

class QMouseEvent;
class QObject;
class QScrollArea;
class QTimer;
class QWidget;
class ShowScaleWidget;

// What ImageViewer and ImageViewerWidget do alike: their scroll-area set-up,
// the zoom badge, panning by drag and with Space held, and the right-click
// menu.
namespace CanvasViewer {

// Frameless, so the viewer's and its viewport's coordinates are the same,
// as the canvases' geometry takes them; the scroll widget centred and no
// scroll bars.
void setUp(QScrollArea *viewer, QWidget *scrollWidget);

// The scroll area filters its scroll widget and scroll bars itself, for
// its layout and wheel scrolling; the viewers' wheel rule is only for what
// a host has them filter.
bool isScrollAreaPart(const QScrollArea *viewer, const QObject *watched);

// The badge (for scales 0.1 to 4.0, hidden) and the single-shot timer of
// 1000 ms that hides it, children of viewer.
ShowScaleWidget *createBadge(QScrollArea *viewer);
QTimer *createBadgeTimer(QScrollArea *viewer);
// Starts the timer unless it runs already, so the badge goes 1000 ms after
// it first showed in a run of changes, and shows the badge centred on top.
void showBadge(QScrollArea *viewer, ShowScaleWidget *badge, QTimer *timer);
void hideBadge(ShowScaleWidget *badge, QTimer *timer);

void scrollBy(QScrollArea *viewer, const QPoint &delta);
// The scroll values that put a scroll widget larger than the viewer at
// topLeft (negative coordinates scroll, others leave the bars at 0).
void scrollToPlace(QScrollArea *viewer, const QPoint &topLeft);
void scrollToMiddle(QScrollArea *viewer);
// A rectangle from fractions of the viewer's size: its centre and size.
QRectF geometryFromRatio(const QSize &viewer, double centerX, double centerY, double widthRatio,
                         double heightRatio);

// Drag pan: a left press on the scroll widget's area starts it, moves
// scroll by the way the pointer went, the release ends it. Each answers
// whether it took the event.
bool startPan(QMouseEvent *event, bool allowed, const QRect &area, bool &panning, QPoint &press);
bool continuePan(QMouseEvent *event, QScrollArea *viewer, bool allowed, bool panning,
                 QPoint &press);
bool endPan(QMouseEvent *event, bool allowed, bool &panning);

// Space held empties the board's tool for a pan and gives it back on
// release (auto-repeats ignored).
enum SpaceChange {
    SpaceUnchanged,
    SpacePressed,
    SpaceReleased,
};
SpaceChange spaceHold(QKeyEvent *event, bool allowed, bool &held);

// The same on the scroll widget's board (ImageContainer, ImageGraphicsView).
template<class ToolHost>
void followSpace(QKeyEvent *event, bool allowed, bool &held, ToolHost *host)
{
    switch (spaceHold(event, allowed, held)) {
    case SpacePressed:
        if (host) {
            host->savePainterTool();
            host->resetPainterTool();
        }
        break;
    case SpaceReleased:
        if (host)
            host->restorePainterTool();
        break;
    case SpaceUnchanged:
        break;
    }
}

// The viewers' wheel rule: a turn the viewer filters for its host is
// taken whatever follows, and once enough turns add up in sum it zooms
// by a step without an anchor. False for events the rule is not for.
template<class Viewer>
bool takeWheel(Viewer *viewer, QObject *watched, QEvent *event, bool zoomEnabled, int &sum)
{
    if (event->type() != QEvent::Wheel || isScrollAreaPart(viewer, watched))
        return false;
    event->accept();
    if (!zoomEnabled)
        return true;
    switch (CanvasRules::wheelStep(sum, static_cast<QWheelEvent *>(event))) {
    case CanvasRules::StepIn:
        viewer->zoominImage(QPoint());
        break;
    case CanvasRules::StepOut:
        viewer->zoomoutImage(QPoint());
        break;
    case CanvasRules::NoStep:
        break;
    }
    return true;
}

// The viewer's right-click menu, made on first use with its actions relayed
// through the viewer's signals of the same names.
template<class Viewer>
ImagePreviewMenu *menuOf(Viewer *viewer, ImagePreviewMenu *&menu)
{
    if (menu)
        return menu;
    menu = new ImagePreviewMenu(viewer);
    QObject::connect(menu, &ImagePreviewMenu::doCopy, viewer, &Viewer::doCopy);
    QObject::connect(menu, &ImagePreviewMenu::doShare, viewer, &Viewer::doShare);
    QObject::connect(menu, &ImagePreviewMenu::doSave, viewer, &Viewer::doSave);
    QObject::connect(menu, &ImagePreviewMenu::doEdit, viewer, &Viewer::doEdit);
    QObject::connect(menu, &ImagePreviewMenu::doDelete, viewer, &Viewer::doDelete);
    return menu;
}

// A right click inside the viewer shows the menu of type over pixmap
// (when the viewer has its scroll widget).
template<class Viewer>
void showMenu(Viewer *viewer, ImagePreviewMenu *&menu, const QContextMenuEvent *event, bool enabled,
              bool hasScrollWidget, const QPixmap &pixmap, ImagePreviewMenu::PARENT_TYPE type)
{
    if (!enabled || !viewer->rect().contains(event->pos()))
        return;
    menuOf(viewer, menu);
    if (hasScrollWidget)
        menu->ShowMenuByPixmap(pixmap, viewer->mapToGlobal(event->pos()), type, 0, 0, QString());
}

} // namespace CanvasViewer
