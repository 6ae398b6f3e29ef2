#include "orvutilshighlight.h"

#include "orvutilshelper.h"

#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <QVector>

#include <algorithm>

namespace OrvUtils {

namespace {

// Positions come with the records from outside; only items of two
// integers are taken, and they are clamped to [0, length).
QVector<QTextLayout::FormatRange> matchRanges(const QString &positions, int offset, int length,
                                              const QColor &color)
{
    QVector<QTextLayout::FormatRange> ranges;
    const QStringList items = positions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList fields = item.split(QLatin1Char(','));
        if (fields.size() < 2)
            continue;
        bool startOk = false;
        bool endOk = false;
        const qint64 start = fields.at(0).trimmed().toInt(&startOk) + qint64(offset);
        const qint64 end = fields.at(1).trimmed().toInt(&endOk) + qint64(offset);
        if (!startOk || !endOk)
            continue;
        const qint64 from = std::clamp<qint64>(start, 0, length);
        const qint64 to = std::clamp<qint64>(end, 0, length);
        if (from >= to)
            continue;
        QTextLayout::FormatRange range;
        range.start = int(from);
        range.length = int(to - from);
        range.format.setForeground(color);
        ranges.append(range);
    }
    return ranges;
}

int commonPrefixLength(const QString &a, const QString &b)
{
    const int n = std::min(a.size(), b.size());
    int i = 0;
    while (i < n && a.at(i) == b.at(i))
        ++i;
    return i;
}

} // namespace

void highlight(QPainter *painter, const QRect &rect, const QString &positions,
               const QColor &highlightColor, const QColor &textColor, const QTextOption &option,
               const QFont &font, const QString &text, int width, int elideMode, int offset)
{
    if (!painter || text.isEmpty() || rect.isEmpty())
        return;

    // What lies beyond the bound is cut off by the eliding anyway.
    const int bound = OrvUtilsHelper::shownPrefixBound(width);
    // One line: breaks become blanks of the same length, so positions keep
    // their characters.
    QString shown
            = elideMode == Qt::ElideRight && text.size() > bound ? text.left(bound + 1) : text;
    for (QChar &c : shown) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }

    const QFontMetrics metrics(font, painter->device());
    // Characters of the value that are drawn as themselves; an ellipsis
    // after them is never highlighted.
    int kept = shown.size();
    if (elideMode == Qt::ElideRight) {
        const QString elided
                = OrvUtilsHelper::limitString(metrics, shown, std::max(width, 0), Qt::ElideRight);
        if (elided != shown) {
            kept = commonPrefixLength(elided, shown);
            shown = elided;
        }
    }

    QTextOption lineOption = option;
    lineOption.setWrapMode(QTextOption::NoWrap);
    QTextLayout layout(shown, font, painter->device());
    layout.setTextOption(lineOption);
    layout.setFormats(matchRanges(positions, offset, kept, highlightColor));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(std::max(width, 0));
    layout.endLayout();

    painter->save();
    painter->setClipRect(QRect(rect.left(), rect.top() - metrics.height(), rect.width(),
                               rect.height() + 2 * metrics.height()),
                         Qt::IntersectClip);
    painter->setPen(textColor);
    layout.draw(painter, rect.topLeft());
    painter->restore();
}

QString displayEmail(const QString &email, bool mask)
{
    if (!mask)
        return email;
    // Counted in characters, not UTF-16 units: a star in place of half a
    // surrogate pair would leave the other half to draw as garbage.
    QVector<uint> characters = email.toUcs4();
    const int at = characters.indexOf(uint('@'));
    const int from = std::max(0, at - 2);
    const int to = std::min(int(characters.size()), at + 3);
    for (int i = from; i < to; ++i) {
        if (i != at)
            characters[i] = uint('*');
    }
    return QString::fromUcs4(characters.constData(), characters.size());
}

void escapeHtmlTag(QString &text, bool lineBreaks)
{
    text = text.toHtmlEscaped();
    if (lineBreaks)
        text.replace(QLatin1String("\r\n"), QLatin1String("<br/>"))
                .replace(QLatin1Char('\n'), QLatin1String("<br/>"));
}

} // namespace OrvUtils
