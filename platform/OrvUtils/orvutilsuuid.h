#pragma once

#include <QString>

namespace OrvUtils {

// A fresh unique text (a random UUID without braces), for request and
// task ids.
QString createUuid();

} // namespace OrvUtils
