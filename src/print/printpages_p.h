#pragma once

#include "orvcommon_export.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QSize>

#include <functional>

class QPrinter;

// Laying images out on printed pages, one image a page.
namespace PrintPages {

// The 1-based pages [from, to] that a print dialog's range picks out of
// count images: each end raised to 1 and cut to count, from no later than
// to. A range of 0 to 0 (the dialog's "all pages") is every image.
ORVCOMMON_EXPORT QPair<int, int> pageRange(int fromPage, int toPage, int count);
// Where an image goes on a page of pageSize device pixels: as large as
// the page allows with its proportions kept, centred.
ORVCOMMON_EXPORT QRect imageRect(const QSize &pageSize, const QSize &imageSize);
// Paints images from to to (1-based) on printer, one a page, laid out by
// imageRect; null images are left out. started runs once the painter has
// begun, before the first page. False when the painter cannot begin
// (nothing painted, started not run).
ORVCOMMON_EXPORT bool paint(QPrinter &printer, const QList<QImage> &images, int from, int to,
                            const std::function<void()> &started);

// What the system's printers and print dialog answered.
enum class DialogAnswer { NoPrinter, Rejected, Accepted };
// Stands in for the system's printers and print dialog while set: it gets
// the printer as the print window prepared it and, when it accepts, sets
// it up as the dialog would (device, page range). Unset, the system's are
// asked. For machines without a printer: tests print into PDF files.
using DialogSeam = std::function<DialogAnswer(QPrinter &printer)>;
ORVCOMMON_EXPORT void setDialogSeam(DialogSeam seam);
ORVCOMMON_EXPORT DialogAnswer runDialog(QPrinter &printer);

} // namespace PrintPages
