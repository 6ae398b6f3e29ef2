/*
 * Remembers which rectangles of painted rows carry a text and answers the viewport's tooltip
 * events from them. For each row a delegate calls resetTooltip, then addTooltip; eventFilter later
 * looks up the mouse position through tooltipAt.
 */
#include "abstractitemviewtooltiper.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>

AbstractItemViewTooltiper::AbstractItemViewTooltiper(QAbstractItemView *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{ }

AbstractItemViewTooltiper::~AbstractItemViewTooltiper() = default;

namespace {

constexpr int MaxEntries = 256;

} // namespace

// Without this call a repaint would add the row's rectangles a second time, and tooltipAt, which
// returns the first match, would keep showing the older text.
void AbstractItemViewTooltiper::resetTooltip(const QModelIndex &index)
{
    // Entries of rows a reset removed go as well.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&index](const Entry &entry) {
                                       return !entry.index.isValid() || entry.index == index;
                                   }),
                    m_entries.end());
}

void AbstractItemViewTooltiper::addTooltip(const QModelIndex &index,
                                           const QPair<QRect, QString> &tooltip)
{
    if (!index.isValid() || !m_view || tooltip.second.isEmpty())
        return;
    const QRect row = m_view->visualRect(index);
    // Makes room for the new entry: with 256 stored, 256 - 256 + 1 = 1 is dropped from the front,
    // so the size stays at 256.
    if (m_entries.size() >= MaxEntries)
        m_entries.remove(0, m_entries.size() - MaxEntries + 1);
    // A rectangle at (30, 105) in a row whose top left is (0, 100) is stored at (30, 5). tooltipAt
    // subtracts the row's current corner from the mouse position in the same way.
    m_entries.append({ QPersistentModelIndex(index), tooltip.first.translated(-row.topLeft()),
                       tooltip.second });
}

QString AbstractItemViewTooltiper::tooltipAt(const QPoint &pos) const
{
    if (!m_view)
        return QString();
    const QModelIndex index = m_view->indexAt(pos);
    if (!index.isValid())
        return QString();
    const QPoint inRow = pos - m_view->visualRect(index).topLeft();
    for (const Entry &entry : m_entries) {
        if (entry.index == index && entry.rect.contains(inRow))
            return entry.text;
    }
    return QString();
}

bool AbstractItemViewTooltiper::eventFilter(QObject *watched, QEvent *event)
{
    // Checking for the viewport matters because help->pos() is relative to the watched widget, and
    // tooltipAt expects viewport coordinates.
    if (event->type() == QEvent::ToolTip && m_view && watched == m_view->viewport()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = tooltipAt(help->pos());
        // Hides a tooltip left from another spot, then returns false so that the view can still
        // handle the event itself.
        if (text.isEmpty()) {
            QToolTip::hideText();
            return false;
        }
        // A tooltip that looks like markup would be drawn as rich text: a
        // name such as "<b>x</b>" must show as typed.
        QToolTip::showText(
                help->globalPos(),
                QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped()),
                m_view->viewport());
        return true;
    }
    return QObject::eventFilter(watched, event);
}
