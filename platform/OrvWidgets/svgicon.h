#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// Pictures of the widgets drawn from SVG resources, so they stay sharp at
// any pixel ratio without the SVG icon plug-in.
namespace SvgIcon {

// A null pixmap when the file cannot be read.
QPixmap pixmap(const QString &svgPath, const QSize &size, qreal ratio);
QIcon icon(const QString &svgPath, const QSize &size, qreal ratio);

} // namespace SvgIcon
