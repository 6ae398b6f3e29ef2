/*
 * Deletes files, tests whether a file can be saved at a path, and picks the default download
 * folder, where the logged-in user's setting goes before the system's folder.
 */
#include "orvutilsfiles.h"

#include "orvsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtDebug>

namespace OrvUtils {

bool deleteFiles(const std::vector<QString> &files)
{
    bool allGone = true;
    for (const QString &file : files) {
        if (file.isEmpty() || !QFileInfo::exists(file))
            continue;
        QFile target(file);
        // A failure is logged and remembered but does not end the loop, so one locked file does
        // not keep the others from being deleted.
        if (!target.remove()) {
            qWarning().noquote() << "cannot delete" << file << target.errorString();
            allGone = false;
        }
    }
    return allGone;
}

bool folderIsWriteable(const QString &filePath, QString &errorText)
{
    const QFileInfo file(filePath);
    const QDir folder = file.absoluteDir();
    bool writable = !filePath.isEmpty() && folder.exists() && !file.isDir();
    // The probe below tests only the folder, so an existing file has to be checked for itself.
    if (writable && file.exists())
        writable = file.isWritable();
    if (writable) {
        // Permission bits do not tell about read-only mounts or access
        // lists: a file actually made there does.
        QTemporaryFile probe(folder.filePath(QStringLiteral(".orv-write-probe-XXXXXX")));
        // Opening creates the file under a unique name; the probe's destructor removes it at the
        // end of this block.
        writable = probe.open();
    }
    if (!writable)
        errorText = qtTrId("ID_FolderIsNotWriteable").arg(QDir::toNativeSeparators(folder.path()));
    return writable;
}

QString defaultSaveFilePath()
{
    const QString chosen
            = OrvSettings::instance()->getSetting(QStringLiteral("defaultSaveFilePath")).toString();
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

} // namespace OrvUtils
