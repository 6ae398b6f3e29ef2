#pragma once

#include "orvcommon_export.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <functional>

class QObject;
class QWidget;

// The steps every cloud download shares: the server address of a path,
// the save-file and folder dialogs, and the hand-over to the client's
// transfer manager. Names and paths come from pages and servers, so a
// local name is always reduced to a bare file name inside the chosen
// folder, and an address built from a path stays on the host it was
// joined to.
namespace CloudDownloads {

struct Item
{
    QString path;
    QString fileName;
};
// {"path", "fileName"} objects in array order.
ORVCOMMON_EXPORT QList<Item> itemsOf(const QJsonArray &array);

// The server address of urlPath: a path starting "download" lives on the
// web base address, any other on the download host of the server
// environment. Empty when the joined address would leave that host.
ORVCOMMON_EXPORT QString downloadAddress(const QString &urlPath);
// host and path joined as text, or empty when the result is not on host.
ORVCOMMON_EXPORT QString joinOnHost(const QString &host, const QString &path);
// The query value "n" of the address, else its decoded file name.
ORVCOMMON_EXPORT QString proposedName(const QString &address);

// A name for a file in a folder (FileNames::safeName): no folders, no
// "." or "..", no drive, no character Windows forbids, no device name;
// "download" when nothing is left.
ORVCOMMON_EXPORT QString safeFileName(const QString &name);
// folder/name for a safe name, or empty when it would not be inside folder.
ORVCOMMON_EXPORT QString targetInFolder(const QString &folder, const QString &name);
// target, or "base(1).suffix", "(2)" ... while a file exists there or
// taken already holds it.
ORVCOMMON_EXPORT QString freeTarget(const QString &target, const QStringList &taken);

// The modal save-file dialog over parent; the chosen path, empty on a
// cancel. When the proposed name's extension is appended to the chosen
// name, a file of that name is never written over: the path goes to a
// free name beside it, as freeTarget gives.
ORVCOMMON_EXPORT QString saveFileDialog(const QString &proposedName, QWidget *parent);
ORVCOMMON_EXPORT void queueTransfer(const QString &address, const QString &localPath);
// The information box of a failed address request, theme 0 or 1.
ORVCOMMON_EXPORT void failureBox(int networkError, int errorNo, QWidget *parent, bool themeZero);

// Address, save-file dialog, download permission, queueing. False when
// the user cancelled or the path leaves its host.
ORVCOMMON_EXPORT bool downloadByUrl(const QString &urlPath, QWidget *parent);

// The folder dialog and one transfer per item into the chosen folder,
// every item under a name of its own. Items without a path are skipped;
// an item whose path leaves the web base address or whose name would
// leave the folder is refused, and the others still go. False on a
// cancel and when an item was refused: the page hears of no success then.
ORVCOMMON_EXPORT bool downloadToFolder(const QList<Item> &items, QWidget *parent);

// The information box of a failure with its text.
ORVCOMMON_EXPORT void failureBoxText(const QString &text, QWidget *parent, bool themeZero);

// An exam page's export: the first entry of the JSON array jsonStr is
// fetched as a cloud source file ("fileSource" 0) or exported as a paper
// first, then downloaded by its server path with the save-file dialog
// over dialogParent() (asked when the reply comes, so it can fall back
// when a window closed meanwhile). A failure shows its box over
// boxParent, which may be null. Replies are dropped once context is gone.
ORVCOMMON_EXPORT void exportFirstFile(const QString &jsonStr, QObject *context,
                                      const std::function<QWidget *()> &dialogParent,
                                      const std::function<QWidget *()> &boxParent);

} // namespace CloudDownloads
