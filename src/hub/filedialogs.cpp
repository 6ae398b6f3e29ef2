#include "hub/filedialogs_p.h"

#include <QFileDialog>
#include <QPointer>

namespace FileDialogs {

namespace {

QString chosenIn(QFileDialog *dialog)
{
    const QPointer<QFileDialog> guard(dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted && guard;
    const QString chosen = accepted ? guard->selectedFiles().value(0) : QString();
    delete guard.data();
    return chosen;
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

} // namespace FileDialogs
