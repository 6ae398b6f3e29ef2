/*
 * Runs file dialogs for saving a file or choosing a folder, and builds the suffix and filter for
 * the save dialog. Both dialog functions set up their dialog and leave running, reading and
 * deleting it to chosenIn.
 */
#include "hub/filedialogs_p.h"

#include "hub/textbyid.h"

#include "orvutilsdownload.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace FileDialogs {

namespace {

// Takes over dialog. exec() runs an event loop in which the parent may delete it; guard is null
// then, and deleting null does nothing. Cancelling gives an empty text as well.
QString chosenIn(QFileDialog *dialog)
{
    const QPointer<QFileDialog> guard(dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted && guard;
    const QString chosen = accepted ? guard->selectedFiles().value(0) : QString();
    delete guard.data();
    return chosen;
}

QString withArg(const char *id, const QString &value)
{
    // Without a "%1" to fill, arg() would only log a warning.
    const QString text = textById(id);
    return text.contains(QLatin1String("%1")) ? text.arg(value) : text;
}

} // namespace

QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                     const QString &filter)
{
    auto *dialog = new QFileDialog(parent, caption, proposed, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    return chosenIn(dialog);
}

QString existingDirectory(QWidget *parent, const QString &caption, const QString &folder)
{
    auto *dialog = new QFileDialog(parent, caption, folder);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    return chosenIn(dialog);
}

QString offeredSuffix(const QString &name)
{
    const QString suffix = QFileInfo(name).suffix();
    return OrvUtils::isNumber(suffix) ? QString() : suffix;
}

QString filterFor(const QString &suffix)
{
    // For "pdf" the patterns are "(*.pdf)" and then "(*)"; ";;" separates filters in QFileDialog.
    return withArg("ID_XFiles", suffix)
            + (suffix.isEmpty() ? QStringLiteral(" (*)") : QStringLiteral(" (*.%1)").arg(suffix))
            + QStringLiteral(";;") + withArg("ID_AllFiles", suffix) + QStringLiteral(" (*)");
}

} // namespace FileDialogs
