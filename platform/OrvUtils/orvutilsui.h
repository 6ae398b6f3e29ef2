#pragma once

#include <QString>

class QScreen;
class QWidget;

namespace OrvUtils {

// The screen that shows most of widget's window; the primary screen for a
// widget not shown yet. Never null while a screen exists.
QScreen *screen(const QWidget *widget);
// Gives widget's font the client's bold weight, which stays readable in
// the small sizes of title bars.
void styleBold(QWidget *widget);
// Device pixel ratio of the screen that shows widget (the primary
// screen's for a widget not shown yet).
qreal screenDeviceRatio(const QWidget *widget);
// A new identifier, 32 hexadecimal digits with hyphens, without braces.
QString createUuid();

} // namespace OrvUtils
