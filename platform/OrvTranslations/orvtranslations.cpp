/*
 * Installs the embedded translation catalogues in order of file name; Qt asks the translator
 * installed last first, so later names win.
 */
#include "orvtranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcTranslations, "orv.translations")

namespace OrvTranslations {

int install(QCoreApplication *app)
{
    static bool installed = false;
    if (installed || !app)
        return 0;
    // Set before loading, so a catalogue that fails is not tried again by a later call.
    installed = true;

    int count = 0;
    const QDir dir(QStringLiteral(":/orv/i18n"));
    for (const QString &name : dir.entryList({ QStringLiteral("*.qm") }, QDir::Files, QDir::Name)) {
        // Owned by the application unless loading or installing fails.
        auto *translator = new QTranslator(app);
        if (translator->load(dir.filePath(name)) && app->installTranslator(translator)) {
            ++count;
        } else {
            qCWarning(lcTranslations) << "cannot load catalogue" << name;
            delete translator;
        }
    }
    return count;
}

} // namespace OrvTranslations
