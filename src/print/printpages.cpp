/*
 * Puts images on printer pages and runs the print dialog, the system's or a replacement. runDialog
 * lets the dialog set up the QPrinter, pageRange turns the chosen page numbers into a 1-based
 * range, and paint takes such a range and places each picture with imageRect. The only state kept
 * between calls is the replacement in seam(), which setDialogSeam must fill before runDialog can
 * use it.
 */
#include "print/printpages_p.h"

#include "print/printlogging_p.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace PrintPages {

QPair<int, int> pageRange(int fromPage, int toPage, int count)
{
    if (fromPage == 0 && toPage == 0)
        return { 1, count };
    // The end is bounded first so that the start can be cut to it: 2 to 9 of 4 images gives 2 to
    // 4, and 5 to 3 of 10 gives 3 to 3.
    const auto bound = [count](int page) { return qMin(qMax(page, 1), count); };
    const int to = bound(toPage);
    return { qMin(bound(fromPage), to), to };
}

QRect imageRect(const QSize &pageSize, const QSize &imageSize)
{
    if (imageSize.isEmpty())
        return QRect();
    // A picture relatively taller than the page is fitted to its height
    // rather than cut; a wider one fills the width, as it always did.
    const double scale = qMin(double(pageSize.width()) / imageSize.width(),
                              double(pageSize.height()) / imageSize.height());
    const int w = int(imageSize.width() * scale);
    const int h = int(imageSize.height() * scale);
    return QRect((pageSize.width() - w) / 2, (pageSize.height() - h) / 2, w, h);
}

bool paint(QPrinter &printer, const QList<QImage> &images, int from, int to,
           const std::function<void()> &started)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        qCWarning(lcPrint) << "the printer cannot be painted on";
        return false;
    }
    if (started)
        started();
    // Null images are dropped before painting, so newPage runs only between two real pictures and
    // a null last image leaves no blank page behind.
    QList<QImage> pages;
    for (int i = from - 1; i <= to - 1 && i < images.size(); ++i) {
        if (i < 0)
            continue;
        if (images.at(i).isNull()) {
            qCInfo(lcPrint) << "image is null ";
            continue;
        }
        pages.append(images.at(i));
    }
    const QSize pageSize(printer.width(), printer.height());
    for (int i = 0; i < pages.size(); ++i) {
        const QImage &image = pages.at(i);
        // Window and viewport do the scaling: a 1000 by 500 image on a 2000 by 3000 page gets
        // scale 2 and the rectangle 2000 by 1000 at (0, 1000).
        painter.setViewport(imageRect(pageSize, image.size()));
        painter.setWindow(image.rect());
        painter.drawImage(0, 0, image);
        if (i + 1 < pages.size())
            printer.newPage();
    }
    painter.end();
    return true;
}

namespace {

DialogSeam &seam()
{
    static DialogSeam current;
    return current;
}

} // namespace

void setDialogSeam(DialogSeam replacement)
{
    seam() = std::move(replacement);
}

DialogAnswer runDialog(QPrinter &printer)
{
    if (seam())
        return seam()(printer);
    if (QPrinterInfo::availablePrinters().isEmpty())
        return DialogAnswer::NoPrinter;
    auto *dialog = new QPrintDialog(&printer, nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog->exec() == QDialog::Accepted ? DialogAnswer::Accepted : DialogAnswer::Rejected;
}

} // namespace PrintPages
