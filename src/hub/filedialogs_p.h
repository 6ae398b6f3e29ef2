#pragma once

#include <QString>

class QWidget;

// Qt's static file dialogs run a dialog made on the stack as a child of
// their parent: a parent deleted while the dialog runs deletes the dialog,
// and the stack deletes it once more. These make theirs on the heap and
// answer an empty text when it went with its parent.
namespace FileDialogs {

// The file to save as; proposed is the full path offered.
QString saveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                     const QString &filter);
QString existingDirectory(QWidget *parent, const QString &caption, const QString &folder);

// The type a save dialog offers for a file named name: its suffix, or none
// when it has none or the suffix is a number ("notes.2024").
QString offeredSuffix(const QString &name);
// A save dialog's filter for files of suffix: that type first ("ID_XFiles"),
// then all files ("ID_AllFiles"); the catalogue decides whether its texts
// name the type.
QString filterFor(const QString &suffix);

} // namespace FileDialogs
