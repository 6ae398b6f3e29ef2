#pragma once

#include "orvcommon_export.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPdfDocument>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>

class FileDownloader;
class QTemporaryFile;
class QWidget;

// Turns a PDF document into page images for printing: loads a local file
// or downloads the document first, renders every page at twice its size in
// points (a larger page scaled down, its shape kept, to as many pixels as
// 8192 x 8192 at most) and hands the images back with signalPrint. Every
// failure comes back as signalPrintStatus with false and "<code><message>".
// The print window moves one worker per job into a thread of its own and
// talks to it only through queued signals.
class ORVCOMMON_EXPORT OrvPrint : public QObject
{
    Q_OBJECT
public:
    explicit OrvPrint(QObject *parent = nullptr);
    ~OrvPrint() override;

    // As onLoadPdf; the widget is not used.
    void print(QUrl url, QWidget *widget);
    void showErrorMsg(int code, const QString &message);
    // Ends the page loop after the page being rendered; any thread.
    void setStopAnalysisPdf(bool stop) { m_stopAnalysisPdf = stop; }
    // One page rendered as the re-rendering does; null before the
    // document is ready.
    QImage getImageOfPdf(int page);

Q_SIGNALS:
    void signalPrintStatus(bool isSucess, QString error);
    void signalPrint(QList<QImage> images);

public Q_SLOTS:
    void onLoadPdf(QUrl url);
    void onAnalysisPdf();
    void onPdfDocumentStatusChanged(QPdfDocument::Status status);
    void onPdfPasswordRequired();
    void onFileDownloaded();

private:
    // Rendered at pixels, or scaled down into the bound on pixels.
    QImage renderPage(int page, const QSizeF &pixels);

    // Children of the worker, so that they move to its thread with it.
    QPdfDocument *m_document;
    QList<QImage> m_images;
    QTemporaryFile *m_tempFile;
    QPointer<FileDownloader> m_downloader;
    int m_status = QPdfDocument::Null;
    std::atomic<bool> m_stopAnalysisPdf { false };
};
