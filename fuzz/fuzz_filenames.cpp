// Names from servers, pages and chats as raw UTF-16, broken surrogate pairs
// included: whatever comes in, the file name that comes out stays one name
// inside its folder, with nothing Windows would read another way.

#include "fuzzsupport.h"

#include "filenames/filenames_p.h"
#include "webbridge/clouddownloads.h"

#include <QDir>

#include <cstdlib>

namespace {

// Only the part before the first dot counts, trimmed and in upper case, so con.txt is a device.
// COM and LPT need exactly one more character, a digit or a superscript 1 to 3: com1.txt matches,
// COM10 does not.
bool isDevice(const QString &name)
{
    QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    for (const char *device : { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" }) {
        if (stem == QLatin1String(device))
            return true;
    }
    return stem.size() == 4
            && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
            && (stem.at(3).isDigit() || QStringLiteral("\u00B9\u00B2\u00B3").contains(stem.at(3)));
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::prepareApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Two bytes make one UTF-16 unit and an odd last byte is dropped, so 5 bytes give 2 units.
    const QString name(reinterpret_cast<const QChar *>(data), int(size / 2));
    const QString safe = FileNames::safeName(name);
    for (int i = 0; i < safe.size(); ++i) {
        const QChar c = safe.at(i);
        check(c.unicode() >= 0x20 && !QStringLiteral("/\\<>:\"|?*").contains(c));
        // A high surrogate must be followed by a low one, and both are then stepped over; a low
        // one met alone fails.
        if (c.isHighSurrogate()) {
            check(i + 1 < safe.size() && safe.at(i + 1).isLowSurrogate());
            ++i;
        } else {
            check(!c.isLowSurrogate());
        }
    }
    if (!safe.isEmpty()) {
        check(!safe.at(0).isSpace());
        check(!safe.endsWith(QLatin1Char('.')) && !safe.back().isSpace());
        check(!isDevice(safe));
    }
    // Cleaning a clean name must change nothing.
    check(FileNames::safeName(safe) == safe);

    const QString folder = QStringLiteral("/downloads/class");
    const QString target = CloudDownloads::targetInFolder(folder, name);
    // Empty is allowed as a refusal. Otherwise exactly one name may follow the folder:
    // /downloads/class/a passes, /downloads/class/a/b does not.
    check(target.isEmpty()
          || (target.startsWith(folder + QLatin1Char('/')) && QDir::cleanPath(target) == target
              && target.indexOf(QLatin1Char('/'), folder.size() + 1) < 0));
    return 0;
}
