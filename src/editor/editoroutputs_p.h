#pragma once

#include "orvcommon_export.h"

#include "filenames/privatefiles_p.h"

#include <QString>

// Where the editor writes what it hands on (to the clipboard, a chat, a
// file, the cloud disk): a folder of its own in the system's temporary
// folder, readable by the user only, and in it a new folder for every
// output, so a file an earlier upload may still read is never written
// over. Removed with the editor.
class ORVCOMMON_EXPORT EditorOutputs
{
public:
    EditorOutputs();
    ~EditorOutputs();

    // The path of the next output, named bareName(name). Empty when no
    // folder can be made.
    QString nextPath(const QString &name);
    QString root() const;

    // name as a file name (FileNames::safeName), or "Veltra_" and the
    // local time with ".jpg" when that leaves nothing.
    static QString bareName(const QString &name);

private:
    PrivateTempFolder m_folder;
};
