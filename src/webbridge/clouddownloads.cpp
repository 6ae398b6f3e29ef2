/*
 * Turns server paths into queued transfers: a path is joined to a host, the user picks a file or a
 * folder, and the address goes with the local target to the transfer signal. Addresses that leave
 * their host and names that leave their folder come back as empty strings, and callers must take
 * empty as "do not download". Nothing here waits for a transfer, so a true result means queued.
 * The dialogs share one saved folder in the settings, which is created when missing and updated
 * after each choice.
 */
#include "clouddownloads.h"

#include "webbridgelogging.h"

#include "filenames/filenames_p.h"
#include "hub/filedialogs_p.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"
#include "jsonvalues/jsonnumbers_p.h"

#include "coreengine.h"
#include "filetransferstate.h"
#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "orvnetworkaccessmanager.h"
#include "orvsettings.h"
#include "orvutilsdownload.h"
#include "orvutilsmessagebox.h"
#include "orvutilsurl.h"
#include "webproxyerror.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QVariant>

namespace CloudDownloads {

namespace {

// User info must be empty on both sides, because in a@b the text before the sign is no host
// although it looks like one. port() is -1 where none is written, so a base without a port does
// not match an address that spells out the default one.
bool sameHost(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
            && a.port() == b.port() && a.userInfo().isEmpty() && b.userInfo() == a.userInfo();
}

QString saveAsFolder()
{
    const QString folder = OrvSettings::instance(QString())->getSaveAsFilesPath();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    return folder;
}

} // namespace

// Keeps one item for each array entry. A missing or non-text field becomes an empty string;
// downloadToFolder skips items without a path.
QList<Item> itemsOf(const QJsonArray &array)
{
    QList<Item> items;
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        items.append({ object.value(QStringLiteral("path")).toString(),
                       object.value(QStringLiteral("fileName")).toString() });
    }
    return items;
}

// The check runs on the joined text, not on the path alone, since only the parsed whole shows
// which host is really addressed.
QString joinOnHost(const QString &host, const QString &path)
{
    const QString joined = OrvUtils::urlSplicing({ host, path });
    const QUrl base(host);
    const QUrl address(joined);
    if (!address.isValid() || !sameHost(base, address)) {
        qCInfo(lcWebBridge) << "download refused, the path leaves its host";
        return QString();
    }
    return joined;
}

// The test is on the bare prefix: "download/a" goes to the web base, while "/download/a" with its
// leading slash goes to the download host of the current environment.
QString downloadAddress(const QString &urlPath)
{
    const QString host = urlPath.startsWith(QLatin1String("download"))
            ? OrvEngine::CoreEngine::instance()->getWebBaseUrl()
            : OrvUtils::environmentDownloadHost(OrvUtils::getServerEnvironment());
    return joinOnHost(host, urlPath);
}

// A name in the query item n wins over the last part of the path, which is empty when the path
// ends in a slash; saveFileDialog replaces an unusable name.
QString proposedName(const QString &address)
{
    const QUrl url(address, QUrl::TolerantMode);
    QString name;
    if (url.hasQuery() && OrvUtils::getQueryValueFromUrl(url, QStringLiteral("n"), name))
        return name;
    return url.fileName(QUrl::FullyDecoded);
}

QString safeFileName(const QString &name)
{
    const QString safe = FileNames::safeName(name);
    return safe.isEmpty() ? QStringLiteral("download") : safe;
}

// Checks the finished path once more after the name was cleaned. For folder "/a" and a name that
// still held "../b", cleanPath would give "/b", which differs from "/a/../b", and the target is
// refused.
QString targetInFolder(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return QString();
    // The top folder of a disk ends in its separator already ("/", "D:/").
    QString root = QDir::cleanPath(folder);
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    const QString target = root + safeFileName(name);
    if (QDir::cleanPath(target) != target || !target.startsWith(root)) {
        qCWarning(lcWebBridge) << "download refused, the name leaves its folder";
        return QString();
    }
    return target;
}

QString freeTarget(const QString &target, const QStringList &taken)
{
    return FileNames::freeName(target, taken);
}

// Returns the chosen path, or an empty string on cancel, which leaves the saved setting as it was.
// The suffix offered in the dialog is also applied to the answer, so a name typed without it still
// goes through withSuffix.
QString saveFileDialog(const QString &proposedName, QWidget *parent)
{
    const QString name = safeFileName(proposedName);
    const QString proposed
            = OrvUtils::handleSameFileName(saveAsFolder() + QLatin1Char('/') + name, false);
    const QString extension = FileDialogs::offeredSuffix(name);
    const QString chosen = FileDialogs::saveFileName(parent, textById("ID_SaveFile"), proposed,
                                                     FileDialogs::filterFor(extension));
    if (chosen.isEmpty())
        return QString();
    OrvSettings::instance(QString())->setSaveAsFilesPath(chosen);
    return FileNames::withSuffix(chosen, extension);
}

// Only emits the signal; the receiver carries out the transfer, and its outcome does not come back
// to the caller.
void queueTransfer(const QString &address, const QString &localPath)
{
    emit FileTransferState::instance()->signalAddDownloadFile(address, localPath, QString(), 0,
                                                              QString(), QString());
}

void failureBox(int networkError, int errorNo, QWidget *parent, bool themeZero)
{
    failureBoxText(WebProxyError::convertGeneralError(networkError, errorNo), parent, themeZero);
}

void failureBoxText(const QString &text, QWidget *parent, bool themeZero)
{
    qCInfo(lcWebBridge) << "error:" << text;
    const QString title = OrvUtils::getMessageBoxTitle(QMessageBox::Information);
    if (themeZero)
        ThemeMessageBox<0>::information(parent, title, text, OrvMessageBox::Ok,
                                        OrvMessageBox::NoButton);
    else
        ThemeMessageBox<1>::information(parent, title, text, OrvMessageBox::Ok,
                                        OrvMessageBox::NoButton);
}

bool downloadByUrl(const QString &urlPath, QWidget *parent)
{
    if (urlPath.isEmpty()) {
        qCInfo(lcWebBridge) << "download without a path skipped";
        return false;
    }
    // The address is settled before the dialog opens, so the user is not asked for a place for a
    // download that is then refused.
    const QString address = downloadAddress(urlPath);
    if (address.isEmpty())
        return false;
    const QString local = saveFileDialog(proposedName(address), parent);
    if (local.isEmpty())
        return false;
    // Done before queueing, so the network manager knows the address by the time a receiver of the
    // signal can use it.
    OrvNetworkAccessManager::addWhilteUrl(address);
    queueTransfer(address, local);
    return true;
}

// Asks once for a folder and queues each item into it. False means cancelled or at least one item
// refused; the other items are still queued. Of three items, one without a path and one leading
// off the host, one is queued and the result is false; the item without a path alone would not
// make it false.
bool downloadToFolder(const QList<Item> &items, QWidget *parent)
{
    // Called for its side effect alone: the saved folder is created if it is missing before the
    // dialog opens.
    saveAsFolder();
    const QString folder
            = FileDialogs::existingDirectory(parent, textById("ID_SaveFile"), QString());
    if (folder.isEmpty())
        return false;
    OrvSettings::instance(QString())->setSaveAsFilesPath(folder);
    const QString webBase = OrvEngine::CoreEngine::instance()->getWebBaseUrl();
    QStringList taken;
    bool allQueued = true;
    for (const Item &item : items) {
        if (item.path.isEmpty()) {
            qCInfo(lcWebBridge) << "download without a path skipped:" << item.fileName;
            continue;
        }
        const QString address = joinOnHost(webBase, item.path);
        const QString target = targetInFolder(folder, item.fileName);
        if (address.isEmpty() || target.isEmpty()) {
            allQueued = false;
            continue;
        }
        const QString free = freeTarget(target, taken);
        // A queued file may not be on disk yet when the next item is handled, so two items of one
        // name are told apart by this list and not by the disk alone.
        taken.append(free);
        queueTransfer(address, free);
    }
    return allQueued;
}

// Handles the first entry and ignores the rest. Source 0 asks for the stored file, any other
// source for an exported paper; both replies end in finish, which downloads the address or shows
// the failure.
void exportFirstFile(const QString &jsonStr, QObject *context,
                     const std::function<QWidget *()> &dialogParent,
                     const std::function<QWidget *()> &boxParent)
{
    QJsonParseError error;
    const QJsonArray entries = QJsonDocument::fromJson(jsonStr.toUtf8(), &error).array();
    if (error.error != QJsonParseError::NoError) {
        qCInfo(lcWebBridge) << "parse json error!";
        return;
    }
    if (entries.isEmpty())
        return;
    const QJsonObject first = entries.first().toObject();
    JsonNumbers::ObjectReader numbers(first);
    const int fileSource = numbers.number<int>("fileSource");
    const int veltra = numbers.number<int>("veltra");
    const quint64 fileId = numbers.number<quint64>("userFileid");
    if (!numbers.ok()) {
        qCInfo(lcWebBridge) << "export entry with a bad number: nothing exported";
        return;
    }
    const auto pod = QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(context),
                                                                false, false);
    // The two parents are functions called when the reply is there, so each dialog gets the widget
    // of that moment and no pointer is held during the request.
    const auto finish = [dialogParent, boxParent](const QString &url, int networkError, int errorNo,
                                                  bool exported) {
        if (networkError == 0 && errorNo == 1) {
            downloadByUrl(url, dialogParent());
            return;
        }
        failureBoxText(exported ? WebProxyError::convertExportPaperWordError(networkError, errorNo)
                                : WebProxyError::convertGeneralError(networkError, errorNo),
                       boxParent(), false);
    };
    if (fileSource == 0) {
        OrvHttpManager::requestDownloadSoureceFile(
                fileId, 0, 0, false, 0, 0,
                [finish](QSharedPointer<ResponsePod> reply) {
                    // The inner callback holds finish by reference, so it may only run while the
                    // parser's call lasts; it must not be stored for later.
                    OrvHttpResponseParser::parseRequestDownloadSoureceFile(
                            reply,
                            [&](const QString &url, int networkError, int errorNo,
                                const QString &) { finish(url, networkError, errorNo, false); });
                },
                pod);
        return;
    }
    OrvHttpManager::requestExportPaperWord(
            veltra, fileId,
            [finish](QSharedPointer<ResponsePod> reply) {
                // This parser hands over the address last and the error codes first, so the
                // arguments are put in order for finish; true selects the error texts of the
                // export.
                OrvHttpResponseParser::parseRequestExportPaperWord(
                        reply,
                        [&](int networkError, int errorNo, const QString &, const QString &url) {
                            finish(url, networkError, errorNo, true);
                        });
            },
            pod);
}

} // namespace CloudDownloads
