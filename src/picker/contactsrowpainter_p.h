#pragma once

#include "clusterid.h"

#include <QModelIndex>
#include <QRect>
#include <QString>

class AbstractItemViewTooltiper;
class QEvent;
class QFontMetrics;
class QPainter;
class QStyleOptionViewItem;

// What the contacts row delegates share: the level of a row, SVG images,
// and the avatar and name rules of contact rows.
namespace ContactsRowPainter {

// What every row painter does first: forgets the row's tooltips and
// paints its white ground from the left edge of the viewport. True for a
// group row.
bool beginRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
              AbstractItemViewTooltiper *tooltiper);
// rect with its left edge moved to 0: the rows paint from the viewport's
// left edge, whatever the view's indentation.
QRect fromLeftEdge(const QRect &rect);
void setPixelSize(QPainter *painter, int pixelSize);

// The number of valid ancestors of index minus one, never below 0: a
// top-level row and its children are at level 0.
int level(const QModelIndex &index);
// The row's kind (ContactsTreeModel::ItemTypeRole). Views ask every row's
// size at every layout: a row of a proxy over the tree is read from its
// tree item, without the variant.
int rowType(const QModelIndex &index);
// A size x size square with its left edge at left, vertically centred in
// area.
QRect square(int left, const QRect &area, int size);
// The same with its right edge at right.
QRect squareFromRight(int right, const QRect &area, int size);
// The thin line the meeting rows draw along their bottom, from left to
// right at y.
void drawSeparator(QPainter *painter, int left, int right, int y);
// Draws an SVG resource into rect; nothing for a file that cannot be read.
void drawSvg(QPainter *painter, const QString &path, const QRectF &rect);

// The picker rows' avatar of a contact row, size x size logical pixels at
// the pixel ratio of the painter's device, drawn into the square at rect;
// kinds without an avatar draw nothing.
void drawContactAvatar(QPainter *painter, const QRect &rect, int type,
                       const OrvEngine::ClusterID &id);
// The meeting rows' variant: a friend without a user record shows the
// picture of user 0, and lesson rows show their class's picture.
void drawMeetingAvatar(QPainter *painter, const QRect &rect, int type,
                       const OrvEngine::ClusterID &id);

struct RowName
{
    QString text;
    // Names made from the members' names are already fitted to the
    // row and never get a tooltip.
    bool tooltipAllowed = true;
};
// nameRole is the row's NameRole; metrics and width fit a name made from
// the members of a nameless group.
RowName contactName(int type, const OrvEngine::ClusterID &id, const QString &nameRole,
                    const QFontMetrics &metrics, int width);
RowName meetingName(int type, const OrvEngine::ClusterID &id, const QString &nameRole,
                    const QFontMetrics &metrics, int width);
// The name shortened to the text rectangle t (a Qt::TextElideMode); when it
// had to be shortened and may have a tooltip, the full name becomes the
// tooltip of t's text line.
QString shortenedName(const RowName &name, const QFontMetrics &metrics, const QRect &t,
                      int elideMode, AbstractItemViewTooltiper *tooltiper,
                      const QModelIndex &index);

// The shown (possibly shortened) name of a search result as rich text,
// the part the search text matched put into matchSpan ("%1" stands for it)
// and everything escaped. The match position of a row belongs to the text it
// was found in (MatchTextRole), which is not always the name shown (a
// class alias, a telephone): only when that text is the full name is the
// name split there; otherwise the name is shown without a highlight.
QString searchResultText(const QModelIndex &index, const QString &shown, const QString &fullName,
                         const QString &matchSpan);

// The mouse over the delete button of a chosen contact's row: which row's
// button it is over, and whether the left button went down on one.
class DeleteButtonTracker
{
public:
    enum Outcome {
        // Not the button's event: the delegate's base handles it.
        Other,
        MovedIn,
        MovedOut,
        // A left press on the button, or a right press anywhere: consumed.
        Pressed,
        // A left release on the button, after a press anywhere.
        Clicked,
    };

    // area is the button of the row index; changed says, for moves,
    // whether the row must be painted again.
    Outcome follow(QEvent *event, const QRect &area, const QModelIndex &index, bool *changed);
    // No mouse over any button, nothing pressed.
    void reset();

    const QModelIndex &hoverIndex() const { return m_hoverIndex; }
    bool isPressed() const { return m_pressed; }

private:
    QModelIndex m_hoverIndex;
    bool m_pressed = false;
};

} // namespace ContactsRowPainter
