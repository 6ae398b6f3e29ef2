#include "exam/examdownloader.h"

#include "exam/examlogging.h"

#include "filedownloader.h"

#include <QUrl>

namespace {

// Prefer the network: an exam file may have been replaced on the server.
constexpr auto kCacheControl = QNetworkRequest::PreferNetwork;

} // namespace

ExamDownloader::ExamDownloader(const QString &address, const QString &targetPath, int retryLimit,
                               QObject *parent)
    : QObject(parent)
    , m_address(address)
    , m_targetPath(targetPath)
    , m_retryLimit(retryLimit)
    , m_downloader(new FileDownloader(this, {}))
{
    connect(m_downloader, &FileDownloader::finished, this, &ExamDownloader::downloadFileSlot);
    connect(m_downloader, &FileDownloader::error, this, &ExamDownloader::downloadFileError);
    m_downloader->setTargetUrl(QUrl(m_address, QUrl::TolerantMode));
    m_downloader->setFileLocation(m_targetPath);
}

ExamDownloader::~ExamDownloader()
{
    // The downloader goes with this object; nothing it says on its way out
    // may reach the slots of a half-destroyed downloader owner.
    m_downloader->disconnect();
}

void ExamDownloader::startDownload()
{
    m_retryCount = 0;
    m_downloader->download(kCacheControl);
}

void ExamDownloader::downloadFileSlot()
{
    Q_EMIT finished();
}

void ExamDownloader::downloadFileError(int errorCode, QString errorString)
{
    if (m_retryCount <= m_retryLimit) {
        ++m_retryCount;
        qCInfo(lcExam).noquote() << "exam download failed, retry" << m_retryCount << errorCode
                                 << errorString;
        m_downloader->download(kCacheControl);
        return;
    }
    qCWarning(lcExam).noquote() << "exam download failed" << errorCode << errorString;
    Q_EMIT error(errorCode, errorString);
}
