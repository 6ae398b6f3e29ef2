/*
 * Sets up the process-wide QApplication the fuzz targets run in, and cuts raw input into byte
 * parts and bounded numbers.
 */
#include "fuzzsupport.h"

#include "orvsettings.h"
#include "orvtranslations.h"

#include <QApplication>
#include <QList>
#include <QLoggingCategory>
#include <QTemporaryDir>

namespace FuzzSupport {

void prepareApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Warnings about bad input are the point of the exercise, not news.
    QLoggingCategory::setFilterRules(
            QStringLiteral("*.warning=false\n*.info=false\n*.debug=false"));
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = { name, nullptr };
    static QApplication *app = new QApplication(argc, argv);
    static QTemporaryDir settings;
    OrvSettings::setStorageDirectory(settings.path());
    OrvTranslations::install(app);
}

QList<QByteArray> parts(const uint8_t *data, size_t size, int count)
{
    QList<QByteArray> result = bytes(data, size).split('\0');
    while (result.size() < count)
        result.append(QByteArray());
    return result;
}

int smallNumber(const QByteArray &part, int limit)
{
    unsigned value = 0;
    // Up to four bytes, highest first: bytes 1 and 2 give 258, which a limit of 100 turns into 58.
    // An empty part gives 0.
    for (int i = 0; i < qMin(4, part.size()); ++i)
        value = (value << 8) | uchar(part.at(i));
    return limit > 0 ? int(value % unsigned(limit)) : 0;
}

} // namespace FuzzSupport
