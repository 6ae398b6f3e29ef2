/*
 * Posts each file as one request and keeps the replies under way in m_uploads. addUploadItem reads
 * the file, builds the query from its arguments and the values of setFromData, and starts the
 * request; the finished handler then either emits the success signal or calls showFailure. Several
 * uploads can run at once, each with its own reply and file name.
 */
#include "savetoclouddiskwidget.h"

#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "orvmessagebox.h"
#include "responsepod.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

// The widget's own notice box; it adds nothing to the plain box.
class UploadFailureBox : public OrvMessageBox
{
public:
    using OrvMessageBox::OrvMessageBox;

protected:
    void customizeContent() override { }
};

} // namespace

SaveToCloudDiskWidget::SaveToCloudDiskWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SaveToCloudDiskWidget"));
    // An explicit hide keeps the widget unseen when its parent is shown.
    hide();
}

SaveToCloudDiskWidget::~SaveToCloudDiskWidget()
{
    for (const QPointer<QNetworkReply> &reply : qAsConst(m_uploads)) {
        if (reply) {
            // abort() emits finished at once, so the handler is disconnected first; it would
            // otherwise change m_uploads during this loop and report a failure from a widget being
            // destroyed. As the handler no longer runs, the reply is also released here.
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

void SaveToCloudDiskWidget::setFromData(bool fromShared, quint64 fromFileId)
{
    // Read when an upload starts, so set these before addUploadItem; uploads already under way
    // keep the values they were sent with.
    m_fromShared = fromShared;
    m_fromFileId = fromFileId;
}

void SaveToCloudDiskWidget::addUploadItem(const QString &path, quint64 folderId,
                                          const QSharedPointer<CosUploadPathPrefixPod> &prefix,
                                          bool showList)
{
    Q_UNUSED(showList)
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    // A file that cannot be opened fails here, before a request exists or uploadCount() changes.
    if (!file.open(QIODevice::ReadOnly)) {
        showFailure(fileName);
        return;
    }
    QUrl url = OrvHttpManager::baseUrl();
    // Appended to the base address's own path, so a path prefix there is kept.
    url.setPath(url.path() + QStringLiteral("/cloudspace/api/user/uploadFile"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("folderId"), QString::number(folderId));
    query.addQueryItem(QStringLiteral("fileName"), fileName);
    if (prefix) {
        query.addQueryItem(QStringLiteral("prefix"), prefix->prefix);
        query.addQueryItem(QStringLiteral("tokenFlag"), QString::number(prefix->tokenFlag));
    }
    query.addQueryItem(QStringLiteral("fromShared"),
                       m_fromShared ? QStringLiteral("1") : QStringLiteral("0"));
    query.addQueryItem(QStringLiteral("fromFileId"), QString::number(m_fromFileId));
    url.setQuery(query);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/octet-stream"));
    // The bytes are passed rather than the file, because the local QFile closes when this function
    // returns, long before the upload ends. The whole file is therefore held in memory.
    QNetworkReply *reply = OrvHttpManager::networkManager()->post(request, file.readAll());
    m_uploads << reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, fileName] {
        reply->deleteLater();
        // Removed before the outcome is reported, so uploadCount() no longer includes this upload
        // when the signal's receivers run. The reply itself stays usable, as deleteLater waits for
        // the event loop.
        m_uploads.removeAll(reply);
        ResponsePod pod;
        pod.networkError = reply->error();
        pod.networkErrorString = reply->errorString();
        OrvHttpManager::parseBody(pod, reply->readAll());
        // A request can arrive and still be refused by the server, so both the transfer and the
        // answer's own status must be good.
        if (reply->error() != QNetworkReply::NoError || !pod.isSuccess()) {
            showFailure(fileName);
            return;
        }
        const quint64 fileId
                = OrvHttpResponseParser::readId(pod.data.value(QStringLiteral("fileId")));
        Q_EMIT saveToCloudDiskSucess(fileId, fileName);
    });
}

void SaveToCloudDiskWidget::showFailure(const QString &fileName)
{
    // Placed over the parent because this widget is hidden. Each failure gets its own box, which
    // deletes itself on closing.
    auto *box = new UploadFailureBox(parentWidget(), OrvMessageBox::FreshTheme,
                                     qtTrId("ID_MessageBox_Hint"),
                                     qtTrId("ID_SaveToCloudDisk_UploadFailed").arg(fileName),
                                     OrvMessageBox::Ok, OrvMessageBox::NoButton, {});
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
