/*
 * Shows live what becomes of a name that arrives from outside. Each change of the input runs
 * through FileNames::safeName, and the result, or "download" when nothing is left, goes through
 * FileNames::freeName against a temporary folder. One label shows the cleaned name, the other the
 * path a download would take. The dialog's widgets and the folder live as long as the dialog, and
 * pressing Return writes the current pair to the host's log.
 */
#include "demohost.h"

#include "filenames/filenames_p.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

// Names as a server, a page or a chat may send them, and the file names
// the library writes under: type one, or pick one from the list.
ORV_DEMO_ENTRY(QStringLiteral("Files"), QStringLiteral("Names from servers and pages"),
               [](DemoHost &host) {
                   auto *dialog = new QDialog(&host);
                   dialog->setAttribute(Qt::WA_DeleteOnClose);
                   dialog->setWindowTitle(QStringLiteral("Names from servers and pages"));
                   // A download folder that already holds "b.pdf", so a
                   // second "b.pdf" shows where it goes instead.
                   auto *folder = new QTemporaryDir;
                   // QTemporaryDir is no QObject, so the dialog can't own it as a child. Deleting
                   // it here also removes the directory and its files from disk.
                   QObject::connect(dialog, &QObject::destroyed, [folder] { delete folder; });
                   QFile taken(folder->filePath(QStringLiteral("b.pdf")));
                   if (taken.open(QIODevice::WriteOnly))
                       taken.write("existing");
                   taken.close();

                   auto *form = new QFormLayout(dialog);
                   auto *input = new QLineEdit(dialog);
                   auto *name = new QLabel(dialog);
                   auto *target = new QLabel(dialog);
                   for (QLabel *label : { name, target }) {
                       // Left to detect the format itself, a QLabel would render a name such as
                       // "<b>x</b>.png" as rich text and hide the tags.
                       label->setTextFormat(Qt::PlainText);
                       label->setTextInteractionFlags(Qt::TextSelectableByMouse);
                   }
                   form->addRow(QStringLiteral("Name from outside"), input);
                   form->addRow(QStringLiteral("File name"), name);
                   form->addRow(QStringLiteral("Download goes to"), target);
                   auto *hint = new QLabel(
                           QStringLiteral("Try: ../../escaped.png  CON.png  photo.png:hidden  "
                                          "a\"b|c.png  b.pdf  \"end.  \" (the download folder "
                                          "already holds b.pdf)"),
                           dialog);
                   hint->setTextFormat(Qt::PlainText);
                   hint->setWordWrap(true);
                   form->addRow(hint);

                   QPointer<DemoHost> guard(&host);
                   // Captures pointers by copy because the lambda outlives this function; they
                   // stay valid while the dialog exists.
                   const auto show = [=](const QString &text) {
                       const QString safe = FileNames::safeName(text);
                       name->setText(safe.isEmpty() ? QStringLiteral("(nothing left: the caller's "
                                                                     "own name is used)")
                                                    : safe);
                       const QString path = FileNames::freeName(folder->filePath(
                               safe.isEmpty() ? QStringLiteral("download") : safe));
                       // Shown relative to the folder, a plain result reads "name.pdf", while a
                       // path outside it would start with "..".
                       target->setText(QDir(folder->path()).relativeFilePath(path));
                   };
                   QObject::connect(input, &QLineEdit::textChanged, dialog, show);
                   QObject::connect(input, &QLineEdit::returnPressed, dialog, [=] {
                       // The two-argument arg() fills both places in one pass, so a typed "%2" is
                       // logged as typed.
                       if (guard)
                           guard->log(QStringLiteral("name %1 becomes %2")
                                              .arg(input->text(), target->text()));
                   });
                   // Set after the connections, so textChanged fills both labels at once; set
                   // earlier, they would stay blank until the first edit.
                   input->setText(QStringLiteral("..\\reports/CON.pdf:hidden"));
                   dialog->resize(520, 180);
                   dialog->show();
               });
