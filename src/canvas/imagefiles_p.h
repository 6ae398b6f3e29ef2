#pragma once

#include <QImage>
#include <QString>

// Writing the files that the image views save for the user. The file
// appears whole or not at all: it is written under a temporary name in the
// target's folder and only then takes the target's place, so a failed
// write leaves an existing file of that name as it was.
namespace ImageFiles {

// Pictures without a colour space of their own are taken as sRGB, which
// is what the receiving programs would assume anyway; tagging them keeps a
// saved or pasted picture's colours from being reinterpreted.
void tagUntaggedAsSRgb(QImage &image);

// A byte copy of source at target.
bool replaceWithCopy(const QString &source, const QString &target);
// image encoded at target in the format that target's suffix names (PNG
// for a name without a known picture suffix).
bool replaceWithImage(const QImage &image, const QString &target, int quality = -1);

} // namespace ImageFiles
