#pragma once

// Benchmarks of windows as a user sees them run on a real X display: with
// none, the program runs itself again under a private Xvfb of this size.

#include <QSize>

namespace BenchTools {

// Returns when the program runs on an X display; otherwise starts itself
// under xvfb-run and exits with its status. Call first in main.
void ensureDisplay(int argc, char **argv, const QSize &screen, bool sharedMemory = true);

} // namespace BenchTools
