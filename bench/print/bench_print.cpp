// Printing a 20-page PDF document and 20 large pictures into a PDF-file
// printer, each step beside Qt's own answer to the same job in the same
// run:
// - the document's pages rendered by the print worker on its thread, from
//   the load request to the page images on the GUI thread; Qt: QtPdf
//   rendering the same pages at the same size into QImages in a plain loop;
// - the page images, and 20 pictures of 2400 x 1800, painted by the print
//   window into a PDF-file printer after the print dialog; Qt: a plain
//   QPainter loop over a QPrinter of the same set-up;
// - the GUI thread's worst stall (the lateness of a 1 ms timer) while the
//   worker renders, and while the pages are painted.
// The progress bar's fixed schedule is left out: it is the window's pace,
// not work. Medians of five rounds in ms. Prints figures; asserts nothing.
//
//   bench_print [--rounds N]

#include "print/orvprint.h"
#include "print/orvprintwidget.h"
#include "print/printpages_p.h"

#include "benchapplication.h"
#include "benchpictures.h"
#include "benchtools.h"
#include "orvtranslations.h"
#include "stallmeter.h"

#include <QCommandLineParser>
#include <QLoggingCategory>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

using namespace BenchTools;

namespace {

int rounds = 5;

// A school handout: A4 pages of text, rules and a photo each.
QString writeDocument(const QString &path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    const QRect page(0, 0, writer.width(), writer.height());
    QFont font = painter.font();
    font.setPointSize(11);
    painter.setFont(font);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawImage(QRect(page.width() / 8, page.height() / 10, page.width() * 3 / 4,
                                page.width() * 9 / 16),
                          texturedPicture(QSize(1200, 900), quint32(100 + i), 200));
        int y = page.height() / 10 + page.width() * 9 / 16 + 100;
        for (int line = 0; y < page.height() - 200; ++line, y += 60) {
            painter.drawText(page.width() / 8, y,
                             QStringLiteral("Page %1, line %2: the quick brown fox jumps over the "
                                            "lazy dog while the class reads along.")
                                     .arg(i + 1)
                                     .arg(line + 1));
            if (line % 10 == 9)
                painter.drawLine(page.width() / 8, y + 20, page.width() * 7 / 8, y + 20);
        }
    }
    painter.end();
    return path;
}

// The worker as the print window runs it: on a thread of its own, asked
// with a queued load, answering with the page images.
struct Rendered
{
    QList<QImage> images;
    double ms = -1;
    double worstStall = 0;
};

Rendered workerPages(const QString &document)
{
    QThread thread;
    auto *worker = new OrvPrint;
    worker->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.start();
    Rendered rendered;
    bool done = false;
    QObject context;
    QObject::connect(
            worker, &OrvPrint::signalPrint, &context,
            [&](const QList<QImage> &images) {
                rendered.images = images;
                done = true;
            },
            Qt::QueuedConnection);
    BenchApplication::settle(30);
    StallMeter meter;
    QElapsedTimer clock;
    meter.start();
    clock.start();
    QMetaObject::invokeMethod(worker, "onLoadPdf", Qt::QueuedConnection,
                              Q_ARG(QUrl, QUrl::fromLocalFile(document)));
    BenchApplication::waitUntil([&] { return done; }, 120000);
    rendered.ms = done ? ms(clock) : -1;
    meter.stop();
    rendered.worstStall = meter.worstMs();
    thread.quit();
    thread.wait();
    return rendered;
}

// Qt's answer: the same pages, the same size and flags, in a plain loop.
double qtPages(const QString &document)
{
    QElapsedTimer clock;
    clock.start();
    QPdfDocument pdf;
    pdf.load(document);
    QPdfDocumentRenderOptions options;
    options.setRenderFlags(QPdf::RenderFlags(QPdf::RenderAnnotations | QPdf::RenderForceHalftone));
    QList<QImage> images;
    for (int page = 0; page < pdf.pageCount(); ++page)
        images.append(pdf.render(page, (pdf.pageSize(page) * 2.0).toSize(), options));
    return ms(clock);
}

// The print window's painting after an accepted dialog, into a PDF file.
std::pair<double, double> windowPrint(const QList<QImage> &images, const QString &output)
{
    PrintPages::setDialogSeam([output](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        return PrintPages::DialogAnswer::Accepted;
    });
    OrvPrintWidget window;
    bool started = false;
    QObject::connect(&window, &OrvPrintWidget::signalSucessPrint, [&] { started = true; });
    BenchApplication::settle(30);
    StallMeter meter;
    QElapsedTimer clock;
    meter.start();
    clock.start();
    window.print(images);
    const double at = started ? ms(clock) : -1;
    meter.stop();
    PrintPages::setDialogSeam({});
    return { at, meter.worstMs() };
}

// Qt's answer: the printer set up alike, one picture a page.
double qtPrint(const QList<QImage> &images, const QString &output)
{
    QElapsedTimer clock;
    clock.start();
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(300);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output);
    QPainter painter(&printer);
    for (int i = 0; i < images.size(); ++i) {
        const QImage &image = images.at(i);
        const QSize fit
                = image.size().scaled(printer.width(), printer.height(), Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint(0, 0), fit), image);
        if (i + 1 < images.size())
            printer.newPage();
    }
    painter.end();
    return ms(clock);
}

} // namespace

int main(int argc, char **argv)
{
    QLoggingCategory::setFilterRules(QStringLiteral("orv.*.info=false"));
    BenchApplication application(argc, argv);
    OrvTranslations::install(&application);
    QCommandLineParser parser;
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Rounds per figure (5)."),
                                          QStringLiteral("n"), QStringLiteral("5"));
    parser.addOption(roundsOption);
    parser.process(application);
    rounds = qMax(1, parser.value(roundsOption).toInt());

    QTemporaryDir dir;
    std::printf("making the document and the pictures...\n");
    std::fflush(stdout);
    const QString document = writeDocument(dir.filePath(QStringLiteral("handout.pdf")), 20);
    QList<QImage> pictures;
    for (int i = 0; i < 20; ++i)
        pictures.append(texturedPicture(QSize(2400, 1800), quint32(500 + i), 200));
    const QString output = dir.filePath(QStringLiteral("printed.pdf"));
    const QString qtOutput = dir.filePath(QStringLiteral("qt.pdf"));

    std::vector<double> render, qtRender, renderStall, pagesPrint, qtPagesPrint, pagesStall,
            picturesPrint, qtPicturesPrint, picturesStall, whole, qtWhole;
    for (int i = 0; i < rounds + 1; ++i) {
        const Rendered r = workerPages(document);
        const double q = qtPages(document);
        const auto p = windowPrint(r.images, output);
        const double qp = qtPrint(r.images, qtOutput);
        const auto pp = windowPrint(pictures, output);
        const double qpp = qtPrint(pictures, qtOutput);
        if (i == 0)
            continue; // warm-up
        render.push_back(r.ms);
        qtRender.push_back(q);
        renderStall.push_back(r.worstStall);
        pagesPrint.push_back(p.first);
        qtPagesPrint.push_back(qp);
        pagesStall.push_back(p.second);
        whole.push_back(r.ms + p.first);
        qtWhole.push_back(q + qp);
        picturesPrint.push_back(pp.first);
        qtPicturesPrint.push_back(qpp);
        picturesStall.push_back(pp.second);
    }
    std::printf("printing into a PDF-file printer at 300 dpi, medians of %d rounds (ms)\n", rounds);
    std::printf("| step | ours | Qt | ratio |\n|---|---:|---:|---:|\n");
    printRow("20-page PDF: load -> page images (worker; Qt: QtPdf loop)",
             { { median(render), median(qtRender) } });
    printRow("20-page PDF: page images -> printer (Qt: QPainter loop)",
             { { median(pagesPrint), median(qtPagesPrint) } });
    printRow("20-page PDF: whole job", { { median(whole), median(qtWhole) } });
    printRow("20 pictures 2400x1800 -> printer (Qt: QPainter loop)",
             { { median(picturesPrint), median(qtPicturesPrint) } });
    printRow("worst GUI-thread stall while the worker renders", { { median(renderStall), 0 } });
    printRow("GUI thread held while the PDF's pages are painted", { { median(pagesStall), 0 } });
    printRow("GUI thread held while the pictures are painted", { { median(picturesStall), 0 } });
    return 0;
}
