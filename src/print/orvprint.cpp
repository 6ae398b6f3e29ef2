#include "print/orvprint.h"

#include "hub/textbyid.h"
#include "print/printlogging_p.h"

#include "filedownloader.h"
#include "orvsettings.h"

#include <QPdfDocumentRenderOptions>
#include <QTemporaryFile>

OrvPrint::OrvPrint(QObject *parent)
    : QObject(parent)
    , m_document(new QPdfDocument(this))
    , m_tempFile(new QTemporaryFile(this))
{
    // The pages cross to the print window's thread.
    qRegisterMetaType<QList<QImage>>("QList<QImage>");
    connect(m_document, &QPdfDocument::statusChanged, this, &OrvPrint::onPdfDocumentStatusChanged);
    connect(m_document, &QPdfDocument::passwordRequired, this, &OrvPrint::onPdfPasswordRequired);
}

OrvPrint::~OrvPrint() = default;

void OrvPrint::print(QUrl url, QWidget *widget)
{
    Q_UNUSED(widget)
    onLoadPdf(std::move(url));
}

void OrvPrint::onLoadPdf(QUrl url)
{
    if (url.isLocalFile()) {
        m_document->load(url.toLocalFile());
        return;
    }
    auto *downloader = new FileDownloader(this, QSet<QString>());
    m_downloader = downloader;
    downloader->setCalcSpeed(true);
    connect(downloader, &FileDownloader::finished, this, &OrvPrint::onFileDownloaded);
    connect(downloader, &FileDownloader::error, this, &OrvPrint::showErrorMsg);
    downloader->setTargetUrl(url);
    downloader->setDownloadLimit(
            OrvSettings::instance(QString())
                    ->getBackgroundConfig(QStringLiteral("DownloadSpeedLimit"), 0)
                    .toLongLong());
    downloader->download(QNetworkRequest::PreferNetwork);
}

void OrvPrint::onFileDownloaded()
{
    FileDownloader *downloader = m_downloader;
    if (!downloader)
        return;
    const QByteArray data = downloader->downloadedData();
    if (data.isEmpty()) {
        showErrorMsg(-1, textById("ID_emptyfile"));
        return;
    }
    if (m_tempFile->isOpen() || m_tempFile->open()) {
        m_tempFile->resize(0);
        m_tempFile->seek(0);
        m_tempFile->write(data);
        m_tempFile->flush();
        downloader->clearDownloadedData();
        downloader->deleteLater();
        m_document->load(m_tempFile->fileName());
        return;
    }
    // The document cannot be kept anywhere: say so, rather than leave the
    // print window waiting for pages that never come.
    qCWarning(lcPrint).noquote() << "cannot open a temporary file:" << m_tempFile->errorString();
    showErrorMsg(-3, textById("ID_TheFileEncounteredProblem"));
}

QImage OrvPrint::renderPage(int page, const QSize &size)
{
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdf::RenderFlags(QPdf::RenderAnnotations | QPdf::RenderForceHalftone));
    return m_document->render(page, size, options);
}

void OrvPrint::onPdfDocumentStatusChanged(QPdfDocument::Status status)
{
    m_status = status;
    m_images.clear();
    if (status == QPdfDocument::Ready) {
        const int pages = m_document->pageCount();
        for (int page = 0; page < pages; ++page) {
            const QSize size = (m_document->pageSize(page) * 2.0).toSize();
            m_images.append(renderPage(page, size));
            if (m_stopAnalysisPdf)
                return;
        }
        Q_EMIT signalPrint(m_images);
    } else if (status == QPdfDocument::Error) {
        showErrorMsg(QPdfDocument::Error, textById("ID_pdfform_ParseFileError"));
    }
}

void OrvPrint::onPdfPasswordRequired()
{
    showErrorMsg(-2, textById("ID_pdfform_EncryptedFileNotSupported"));
}

void OrvPrint::onAnalysisPdf()
{
    m_images.clear();
    if (m_status != QPdfDocument::Ready)
        return;
    const int pages = m_document->pageCount();
    qCInfo(lcPrint) << "m_document->pageCount()" << pages;
    for (int page = 0; page < pages; ++page)
        m_images.append(getImageOfPdf(page));
    Q_EMIT signalPrint(m_images);
}

QImage OrvPrint::getImageOfPdf(int page)
{
    if (m_status != QPdfDocument::Ready)
        return QImage();
    return renderPage(page, m_document->pageSize(page).toSize() * 2.0);
}

void OrvPrint::showErrorMsg(int code, const QString &message)
{
    if (m_downloader)
        m_downloader->deleteLater();
    Q_EMIT signalPrintStatus(false, QString::number(code) + message);
}
