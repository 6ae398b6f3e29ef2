// The downloads of the cloud-disk page: one entry through its file
// address, several through the batch request, organisation entries
// through the organisation request, and server paths the page names.

#include "clouddiskbridge.h"

#include "clouddownloads.h"
#include "pageanswer.h"
#include "webbridgelogging.h"

#include "jsonvalues/jsonnumbers_p.h"

#include "coreengine.h"
#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "orvnetworkresult.h"
#include "orvnetworktask.h"
#include "orvnetworkutil.h"
#include "orvutilsurl.h"
#include "orvwebview.h"

#include <QJsonDocument>
#include <QPointer>
#include <QVariant>

#include <optional>
#include <vector>

namespace {

// One entry as the page describes it. fileSource, together with referenceType when the source is
// 6, picks the request; the ids that request needs are taken from the same entry.
struct Entry
{
    quint64 userFileId = 0;
    QString userFileName;
    int fileType = 0;
    int fileSource = 0;
    quint64 sid = 0;
    quint64 shareUid = 0;
    int referenceType = 0;
    quint64 referenceId = 0;
};

// Nothing for an entry with a number that is none or out of range.
std::optional<Entry> entryOf(const QJsonObject &o)
{
    // Failed reads are collected by the reader and tested once after the last number, so the
    // fields can be filled in one go.
    JsonNumbers::ObjectReader numbers(o);
    Entry e;
    e.userFileId = numbers.number<quint64>("userFileId");
    // Read through a variant, so a name given as a JSON number, such as 12, becomes the text "12"
    // instead of an empty one.
    e.userFileName = o.value(QStringLiteral("userFileName")).toVariant().toString();
    e.fileType = numbers.number<int>("fileType");
    e.fileSource = numbers.number<int>("fileSource");
    e.sid = numbers.number<quint64>("sid");
    e.shareUid = numbers.number<quint64>("shareUid");
    e.referenceType = numbers.number<int>("referenceType");
    e.referenceId = numbers.number<quint64>("referenceId");
    if (!numbers.ok()) {
        qCInfo(lcWebBridge) << "download entry with a bad number: nothing downloaded";
        return std::nullopt;
    }
    return e;
}

// The QPointer turns null when the bridge is destroyed, so the request's parameters never hold a
// dangling pointer to it.
QSharedPointer<CommonPostParamPod> podFor(QObject *bridge)
{
    return QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(bridge), false, false);
}

} // namespace

// Whether the page wants an answer travels as its own flag beside the key, so the key's text is
// never tested for it.
void CloudDiskBridge::downloadFilesWithCbk(const QString &fileInfos, QString cbKey)
{
    qCInfo(lcWebBridge) << "CloudDiskBridge::downloadFilesWithCbk";
    downloadEntries(fileInfos, cbKey, true);
}

void CloudDiskBridge::downloadFiles(const QString &fileInfos)
{
    qCInfo(lcWebBridge) << "CloudDiskBridge::downloadFiles";
    downloadEntries(fileInfos, QString(), false);
}

// Reads all entries first, then sends one request: a single entry goes by its source, several go
// as one list of ids. The dialogs and the page's answer follow in the reply handlers.
void CloudDiskBridge::downloadEntries(const QString &fileInfos, const QString &cbKey, bool withKey)
{
    QJsonParseError error;
    // Valid JSON that is no array yields an empty array here and ends at the isEmpty test below,
    // without the parse error being logged.
    const QJsonArray entries = QJsonDocument::fromJson(fileInfos.toUtf8(), &error).array();
    if (error.error != QJsonParseError::NoError) {
        qCInfo(lcWebBridge) << "parse json error!";
        return;
    }
    if (entries.isEmpty())
        return;
    std::vector<Entry> read;
    // No request is sent until every entry is read, so one bad number among ten entries stops all
    // ten instead of leaving a part downloaded.
    for (const QJsonValue &value : entries) {
        const std::optional<Entry> entry = entryOf(value.toObject());
        if (!entry)
            return;
        read.push_back(*entry);
    }
    // Started only after the checks, since the returns above would leave it running. From here on
    // the reply handlers have to stop it, on success as well as on failure.
    startLoading(QString());

    if (read.size() == 1) {
        const Entry e = read.front();
        const QPointer<CloudDiskBridge> guard(this);
        // Builds the callback that both single-file parsers take. It owns copies of the entry and
        // the key, because the reply comes after this method has returned, and it drops the reply
        // when the bridge is gone.
        const auto reply = [guard, e](const QString &key, bool hasKey) {
            return [guard, e, key, hasKey](const QString &url, int networkError, int errorNo,
                                           const QString &) {
                if (guard)
                    guard->onFileUrl(url, networkError, errorNo, e.fileType, e.userFileName, key,
                                     hasKey);
            };
        };
        // Source 8 is the organisation's own entry, and source 6 with reference type 8 is a
        // reference to one. Source 6 with type 6 asks by referenceId and shareUid below, and
        // source 6 with another type falls through to the user's own file.
        const bool organisation = e.fileSource == 8 || (e.fileSource == 6 && e.referenceType == 8);
        if (organisation) {
            requestOrganizationFilesDownload(e.sid, QString::number(e.userFileId),
                                             withKey ? cbKey : QString());
        } else if (e.fileSource == 6 && e.referenceType == 6) {
            const auto onUrl = reply(cbKey, withKey);
            OrvHttpManager::requestDownloadSharedFileUrl(
                    e.referenceId, e.shareUid,
                    [onUrl](QSharedPointer<ResponsePod> r) {
                        OrvHttpResponseParser::parseRequestDownloadSharedFileUrl(r, onUrl);
                    },
                    podFor(this));
        } else {
            // A referred entry of the user's own space never answers the page.
            const bool keyed = withKey && e.fileSource != 6;
            const auto onUrl = reply(keyed ? cbKey : QString(), keyed);
            OrvHttpManager::requestDownloadSoureceFile(
                    e.userFileId, 0, 0, m_fromType == WebSubWindowBridge::FromNone, m_courseId, 0,
                    [onUrl](QSharedPointer<ResponsePod> r) {
                        OrvHttpResponseParser::parseRequestDownloadSoureceFile(r, onUrl);
                    },
                    podFor(this));
        }
        return;
    }

    // The requests for several files take the ids as one text: entries 12 and 15 become "12,15".
    QStringList ids;
    for (const Entry &e : read)
        ids << QString::number(e.userFileId);
    // The last entry's source and sid stand for the whole list: with sources 0 and 8 in that
    // order, both ids go into the organisation request.
    const Entry &last = read.back();
    if (last.fileSource == 8)
        requestOrganizationFilesDownload(last.sid, ids.join(QLatin1Char(',')), QString());
    else
        requestBatchDownload(ids.join(QLatin1Char(',')), cbKey, withKey);
}

void CloudDiskBridge::onFileUrl(const QString &url, int networkError, int errorNo, int fileType,
                                const QString &fileName, const QString &cbKey, bool withKey)
{
    // An errorNo of 1 means success, so 0 counts as a failure here. failureBox stops the loading
    // itself, which is why this branch can come before stopLoading.
    if (networkError != 0 || errorNo != 1) {
        failureBox(networkError, errorNo);
        return;
    }
    stopLoading();
    // The save dialog runs a loop of its own: the page, and this bridge
    // with it, may be gone when it returns.
    const QPointer<CloudDiskBridge> guard(this);
    // These types take the proposed file name and the host from the address, through
    // downloadByUrl; the others below propose the name the page gave and always join on the web
    // base.
    if (fileType == 1 || fileType == 2 || fileType == 3) {
        // The guard must stay last: the operands run from left to right, so it is read after the
        // dialog has returned and not before.
        if (downloadFileByUrls(url) && withKey && guard)
            runCallBack(cbKey);
        return;
    }
    const QString local = CloudDownloads::saveFileDialog(fileName, webView());
    if (local.isEmpty())
        return;
    if (url.isEmpty()) {
        qCInfo(lcWebBridge) << "download without an address skipped";
    } else {
        // A path that leads off the web base comes back empty; nothing is queued then and the page
        // gets no answer.
        const QString address = CloudDownloads::joinOnHost(
                OrvEngine::CoreEngine::instance()->getWebBaseUrl(), url);
        if (address.isEmpty())
            return;
        CloudDownloads::queueTransfer(address, local);
    }
    if (withKey && guard)
        runCallBack(cbKey);
}

// True means that the transfer was queued, not that the file has arrived. An empty path, a refused
// address and a cancelled dialog give false.
bool CloudDiskBridge::downloadFileByUrls(const QString &urlPath)
{
    return CloudDownloads::downloadByUrl(urlPath, webView());
}

// The items already carry their server paths, so no request is needed before the folder dialog.
// Loading runs until that dialog has closed and the transfers are queued.
void CloudDiskBridge::batchDownloadFileByUrls(const QString &paths)
{
    qCInfo(lcWebBridge) << "CloudDiskBridge::batchDownloadFileByUrls";
    QJsonParseError error;
    const QJsonArray items = QJsonDocument::fromJson(paths.toUtf8(), &error).array();
    if (error.error != QJsonParseError::NoError) {
        qCInfo(lcWebBridge) << "parse json error!";
        return;
    }
    if (items.isEmpty())
        return;
    startLoading(QString());
    const QPointer<CloudDiskBridge> guard(this);
    CloudDownloads::downloadToFolder(CloudDownloads::itemsOf(items), webView());
    if (guard)
        stopLoading();
}

// Turns the ids into server paths through the batch request; the reply then asks for one folder
// for all files. The page is answered only if the folder was chosen and no item was refused.
void CloudDiskBridge::requestBatchDownload(const QString &ids, const QString &cbKey, bool withKey)
{
    const QPointer<CloudDiskBridge> guard(this);
    OrvHttpManager::requestBatchDownload(
            ids,
            [guard, cbKey, withKey](QSharedPointer<ResponsePod> reply) {
                if (!guard)
                    return;
                // Stopped before the result is looked at, so neither the failure box nor the
                // folder dialog opens while the page still shows loading.
                guard->stopLoading();
                if (!reply->isOk() || reply->pareseErrorNo() != 1) {
                    guard->failureBox(reply->networkError, reply->pareseErrorNo());
                    qCInfo(lcWebBridge) << "/api/user/batch/download : error" << reply->networkError
                                        << reply->pareseErrorNo();
                    return;
                }
                const bool queued = CloudDownloads::downloadToFolder(
                        CloudDownloads::itemsOf(reply->getDataJsonArray()), guard->webView());
                // The folder dialog's loop may have ended the bridge.
                if (queued && withKey && guard)
                    guard->runCallBack(cbKey);
                qCInfo(lcWebBridge) << "/api/user/batch/download : sucess ";
            },
            podFor(this));
}

void CloudDiskBridge::requestOrganizationFilesDownload(qulonglong sid, QString fileIds)
{
    requestOrganizationFilesDownload(sid, fileIds, QString());
}

// Both the page and downloadEntries come in here. The reply has the form of the batch reply, an
// array of paths and names, and is handled the same way, but there is no withKey flag: the key is
// passed on as it came.
void CloudDiskBridge::requestOrganizationFilesDownload(qulonglong sid, QString fileIds,
                                                       QString cbKey)
{
    const QString address
            = OrvUtils::urlSplicing({ OrvEngine::CoreEngine::instance()->getApiBaseUrl(),
                                      QStringLiteral("cloudspace/api/organization/download") });
    const QVariantMap params {
        { QStringLiteral("UID"), QString::number(OrvEngine::CoreEngine::instance()->currentUid()) },
        { QStringLiteral("fileIds"), fileIds },
        { QStringLiteral("sid"), sid },
    };
    const QPointer<CloudDiskBridge> guard(this);
    auto task = OrvNetworkUtil::instance().getPostByUrlEncodeTask(address, params);
    // The task gets the bridge as its context, and the callback still tests its own guard, which
    // it needs again after the folder dialog.
    task->run(QPointer<QObject>(this), [guard, cbKey](std::shared_ptr<OrvNetworkResult> result) {
        if (!guard)
            return;
        guard->stopLoading();
        if (!result->isSuccess()) {
            guard->failureBox(result->qtNetworkError(), result->getErrorNo());
            return;
        }
        const bool queued = CloudDownloads::downloadToFolder(
                CloudDownloads::itemsOf(result->getDataJsonArray()), guard->webView());
        if (queued && guard)
            guard->runCallBack(cbKey);
        qCInfo(lcWebBridge) << "cloudspace/api/organization/files/download: sucess ";
    });
    // The utilities keep the task until its callback has run.
    task.reset();
}

// Ends the loading before the box appears, so callers on an error path need not do it. The
// classroom flag picks the theme of the box.
void CloudDiskBridge::failureBox(int networkError, int errorNo)
{
    stopLoading();
    CloudDownloads::failureBox(networkError, errorNo, webView(), clouddiskInClassroom());
}
