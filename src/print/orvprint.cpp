#include "print/orvprint.h"

#include "hub/textbyid.h"
#include "print/printlogging_p.h"

#include "filedownloader.h"
#include "orvsettings.h"

#include <QPdfDocumentRenderOptions>
#include <QTemporaryFile>

#include <cmath>

namespace {

// Pixels of one rendered page at most: 8192 x 8192, 256 MiB at four bytes
// a pixel, far more than a sheet needs at any printer's resolution. A
// document can declare a page of any size, and a page of 20,000 points
// would otherwise take gigabytes.
constexpr qreal kMaxPagePixels = 8192.0 * 8192.0;

// The pixel size a page is rendered at: pixels as asked, or a larger page
// scaled down into the bound with its shape kept.
QSize boundedRenderSize(const QSizeF &pixels)
{
    qreal width = pixels.width();
    qreal height = pixels.height();
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return QSize();
    bool scaled = false;
    if (width * height > kMaxPagePixels) {
        const qreal factor = std::sqrt(kMaxPagePixels / (width * height));
        width *= factor;
        height *= factor;
        scaled = true;
    }
    // A long thin page passes the bound on pixels with a side no int holds.
    if (width > kMaxPagePixels || height > kMaxPagePixels) {
        width = std::min(width, kMaxPagePixels);
        height = std::min(height, kMaxPagePixels);
        scaled = true;
    }
    if (!scaled)
        return QSizeF(width, height).toSize();
    // Rounded down, so that the result stays inside the bound; a very thin
    // page keeps one pixel across.
    return QSize(std::max(1, int(width)), std::max(1, int(height)));
}

} // namespace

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

QImage OrvPrint::renderPage(int page, const QSizeF &pixels)
{
    const QSize size = boundedRenderSize(pixels);
    if (pixels.width() * pixels.height() > kMaxPagePixels)
        qCInfo(lcPrint) << "page" << page << "rendered at" << size << "in place of" << pixels;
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
            m_images.append(renderPage(page, m_document->pageSize(page) * 2.0));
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
    // Whole points first, then doubled.
    const QSizeF points = m_document->pageSize(page);
    return renderPage(page, QSizeF(std::round(points.width()), std::round(points.height())) * 2.0);
}

void OrvPrint::showErrorMsg(int code, const QString &message)
{
    if (m_downloader)
        m_downloader->deleteLater();
    Q_EMIT signalPrintStatus(false, QString::number(code) + message);
}
