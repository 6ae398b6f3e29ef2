/*
 * Produces PDF files with one flat colour per page, has qpdf encrypt a copy, and measures how much
 * of a rendered image comes close to a colour.
 */
#include "printfixture.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

namespace PrintFixture {

QString writePdf(const QString &path, const QList<QSizeF> &pages, const QList<QColor> &colors)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so a page's size in points also fills it.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF());
    // The first size has to be set before the painter starts page one; later sizes are set before
    // newPage().
    writer.setPageSize(QPageSize(pages.value(0, QSizeF(200, 100)), QPageSize::Point));
    QPainter painter(&writer);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(QPageSize(pages.at(i), QPageSize::Point));
            writer.newPage();
        }
        painter.fillRect(QRectF(QPointF(0, 0), pages.at(i)), colors.value(i, Qt::gray));
    }
    painter.end();
    return path;
}

QString encryptPdf(const QString &in, const QString &out)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral(ORV_QPDF),
               { QStringLiteral("--encrypt"), QStringLiteral("secret"), QStringLiteral("owner"),
                 QStringLiteral("256"), QStringLiteral("--"), in, out });
    if (!qpdf.waitForFinished(30000) || qpdf.exitCode() != 0)
        qFatal("qpdf could not encrypt %s", qPrintable(in));
    return out;
}

int share(const QImage &image, const QColor &color, const QRect &area)
{
    const QRect r = area.isNull() ? image.rect() : area & image.rect();
    if (r.isEmpty())
        return 0;
    qint64 near = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - color.red()) < 40 && qAbs(c.green() - color.green()) < 40
                && qAbs(c.blue() - color.blue()) < 40)
                ++near;
        }
    }
    // Multiplied in 64 bits: 8192 x 8192 matching pixels times 1000 would overflow an int.
    return int(near * 1000 / (qint64(r.width()) * r.height()));
}

} // namespace PrintFixture
