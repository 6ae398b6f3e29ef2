#include "benchdisplay.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace BenchTools {

void ensureDisplay(int argc, char **argv, const QSize &screen, bool sharedMemory)
{
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" && !qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (!sharedMemory)
        qputenv("QT_XCB_NO_MITSHM", "1");
    // Several benchmarks and test suites may look for a free display at once:
    // each starts its search at a number of its own.
    const std::string number = std::to_string(100 + ::getpid() % 800);
    const std::string server
            = "-screen 0 " + std::to_string(screen.width()) + "x" + std::to_string(screen.height())
            + "x24 -nolisten tcp";
    std::vector<std::string> words { "xvfb-run", "-a", "-n", number, "-s", server };
    for (int i = 0; i < argc; ++i)
        words.emplace_back(argv[i]);
    std::vector<char *> args;
    for (std::string &word : words)
        args.push_back(word.data());
    args.push_back(nullptr);
    ::execvp("xvfb-run", args.data());
    std::perror("xvfb-run");
    std::exit(1);
}

} // namespace BenchTools
