#pragma once

#include "print/orvprint.h"
#include "print/orvprintwidget.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QTimer>

// Reads the state of a print window that its widgets do not show.
class PrintProbe
{
public:
    static QList<quint64> delays(const OrvPrintWidget &w) { return w.m_delays; }
    static double progress(const OrvPrintWidget &w) { return w.m_progress; }
    static QTimer *completionTimer(const OrvPrintWidget &w) { return w.m_timer; }
    static OrvPrint *worker(const OrvPrintWidget &w) { return w.m_print; }
};

namespace PrintFixture {

// Writes a PDF of pages of the given sizes (points), each filled with its
// colour, and returns its path.
QString writePdf(const QString &path, const QList<QSizeF> &pages, const QList<QColor> &colors);
// qpdf's copy of in, encrypted with a user password.
QString encryptPdf(const QString &in, const QString &out);
// How much of an image is near colour, per thousand.
int share(const QImage &image, const QColor &color, const QRect &area = QRect());

} // namespace PrintFixture
