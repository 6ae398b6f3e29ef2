#include "filenames/filenames_p.h"

#include <QFileInfo>

namespace FileNames {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

bool isForbidden(QChar c)
{
    if (c.unicode() < 0x20)
        return true;
    switch (c.unicode()) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '|':
    case '?':
    case '*':
        return true;
    default:
        return false;
    }
}

bool isSuperscriptDigit(QChar c)
{
    // Windows takes "COM¹" and "LPT³" for devices as well.
    return c == QChar(0x00B9) || c == QChar(0x00B2) || c == QChar(0x00B3);
}

// The names Windows gives to devices, with or without a suffix.
bool isDeviceName(const QString &name)
{
    // "CON.txt" and "CON .txt" name the device too.
    int end = name.indexOf(QLatin1Char('.'));
    if (end < 0)
        end = name.size();
    int begin = 0;
    while (begin < end && name.at(begin).isSpace())
        ++begin;
    while (end > begin && name.at(end - 1).isSpace())
        --end;
    const QString stem = name.mid(begin, end - begin).toUpper();
    for (const char *device : { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" }) {
        if (stem == QLatin1String(device))
            return true;
    }
    if (stem.size() != 4
        || !(stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))))
        return false;
    const QChar number = stem.at(3);
    return (number >= QLatin1Char('0') && number <= QLatin1Char('9')) || isSuperscriptDigit(number);
}

} // namespace

QString safeName(const QString &name)
{
    int start = name.size();
    while (start > 0 && !isSeparator(name.at(start - 1)))
        --start;

    QString bare;
    bare.reserve(name.size() - start);
    for (int i = start; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            bare.append(c);
            bare.append(name.at(++i));
        } else if (c.isSurrogate() || isForbidden(c)) {
            bare.append(QLatin1Char('_'));
        } else {
            bare.append(c);
        }
    }

    // Dots and white space at the end go together, in any order: "a.pdf. "
    // and "a.pdf\u3000." both end as "a.pdf".
    int begin = 0;
    while (begin < bare.size() && bare.at(begin).isSpace())
        ++begin;
    int end = bare.size();
    while (end > begin && (bare.at(end - 1).isSpace() || bare.at(end - 1) == QLatin1Char('.')))
        --end;
    bare = bare.mid(begin, end - begin);
    if (bare.isEmpty())
        return QString();
    if (isDeviceName(bare))
        bare.prepend(QLatin1Char('_'));
    return bare;
}

QString freeName(const QString &path, const QStringList &taken)
{
    const auto used = [&](const QString &candidate) {
        // A link that points nowhere is no file, but writing there would
        // write wherever it points.
        const QFileInfo info(candidate);
        return info.exists() || info.isSymLink() || taken.contains(candidate, Qt::CaseInsensitive);
    };
    if (!used(path))
        return path;
    const QFileInfo info(path);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    for (int n = 1;; ++n) {
        const QString candidate = stem + QStringLiteral("(%1).").arg(n) + info.suffix();
        if (!used(candidate))
            return candidate;
    }
}

QString withSuffix(const QString &path, const QString &suffix, Qt::CaseSensitivity cs)
{
    if (suffix.isEmpty() || QFileInfo(path).suffix().compare(suffix, cs) == 0)
        return path;
    return freeName(path + QLatin1Char('.') + suffix);
}

} // namespace FileNames
