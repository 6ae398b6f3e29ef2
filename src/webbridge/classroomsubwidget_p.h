#pragma once

#include <QString>

// A homework or exam page in a classroom sub widget (480*360 unless the
// page gives a size); logged when the classroom plug-in is missing.
namespace ClassroomSubWidget {

void open(const QString &url, const QString &size, bool exam);

} // namespace ClassroomSubWidget
