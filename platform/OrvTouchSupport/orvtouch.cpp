/*
 * Watches the whole application for the start of touches and reports the first point of each as a
 * press.
 */
#include "orvtouch.h"

#include <QCoreApplication>
#include <QTouchEvent>
#include <QWindow>

OrvTouch *OrvTouch::instance()
{
    static OrvTouch touch;
    return &touch;
}

// The filter is installed only here, so the application object must exist before the first call of
// instance().
OrvTouch::OrvTouch()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool OrvTouch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::TouchBegin) {
        // Widgets receive touch events too; taking only the window's avoids repeated reports.
        if (auto *window = qobject_cast<QWindow *>(watched)) {
            const auto *touch = static_cast<QTouchEvent *>(event);
            if (!touch->touchPoints().isEmpty()) {
                Q_EMIT mousePressed(window, touch->touchPoints().first().screenPos().toPoint(),
                                    true);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
