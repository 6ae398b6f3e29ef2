// The text helpers of the rows with outside text and positions: the
// highlighted line, the masks of e-mail addresses and telephones, eliding
// and the HTML helpers of the search rows.

#include "fuzzsupport.h"

#include "search/contactssearchdelegate.h"

#include "orvutilshelper.h"
#include "orvutilshighlight.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextOption>

namespace {

// Created once, after the application is prepared, and reused for every input.
ContactsSearchDelegate *g_delegate = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::prepareApplication();
    g_delegate = new ContactsSearchDelegate;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The four parts become the text, the positions, the width, and the offset together with the
    // elide mode.
    const QList<QByteArray> parts = FuzzSupport::parts(data, size, 4);
    const QString text = QString::fromUtf8(parts.at(0));
    QString positions = QString::fromUtf8(parts.at(1));
    // The subtractions bring in negative values: a number of 10 gives a width of -40 or an offset
    // of -10.
    const int width = FuzzSupport::smallNumber(parts.at(2), 700) - 50;
    const int offset = FuzzSupport::smallNumber(parts.at(3), 40) - 20;
    // Taken from the bytes after the first four of the part that also gives the offset.
    const auto mode = Qt::TextElideMode(FuzzSupport::smallNumber(parts.at(3).mid(4), 4));

    QImage image(300, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QFont font;
    font.setPixelSize(14);
    OrvUtils::highlight(&painter, QRect(0, 0, 300, 40), positions, Qt::green, Qt::black,
                        QTextOption(), font, text, width, mode, offset);
    OrvUtilsHelper::limitString(QFontMetrics(font), text, width, mode);
    OrvUtils::displayEmail(text, true);
    // Helpers that change their argument get a copy, so text reaches the later calls as it came
    // in.
    QString escaped = text;
    OrvUtils::escapeHtmlTag(escaped, true);

    g_delegate->processTelphoneString(text);
    QString telephone = text;
    QString telephonePositions = positions;
    g_delegate->processTelphoneString(telephone, telephonePositions);
    QString email = text;
    g_delegate->processEmailString(email, positions);
    QString html = g_delegate->setHighLight(text, width, 14);
    // Only the rectangle's width is raised to at least 0; setHighLight() above gets the width as
    // it is, negative ones included.
    g_delegate->processHtmlElidedText(&painter, QRect(0, 0, qMax(width, 0), 20), html, text);
    return 0;
}
