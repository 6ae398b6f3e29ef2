/*
 * Answers which screen a widget is on and its pixel ratio, sets its font weight and makes
 * identifiers.
 */
#include "orvutilsui.h"

#include <QGuiApplication>
#include <QScreen>
#include <QUuid>
#include <QWidget>

namespace OrvUtils {

QScreen *screen(const QWidget *widget)
{
    if (widget) {
        // Asks the top-level window; a null widget or a window without a screen falls to the
        // primary one.
        if (QScreen *own = widget->window()->screen())
            return own;
    }
    return QGuiApplication::primaryScreen();
}

void styleBold(QWidget *widget)
{
    if (!widget)
        return;
    // Changing a copy of the current font keeps its family and size.
    QFont font = widget->font();
    font.setWeight(QFont::DemiBold);
    widget->setFont(font);
}

qreal screenDeviceRatio(const QWidget *widget)
{
    const QScreen *shown = screen(widget);
    return shown ? shown->devicePixelRatio() : 1.0;
}

QString createUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace OrvUtils
