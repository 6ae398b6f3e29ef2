/*
 * Sizes the rows of the contacts search list and paints their frame: background, separator lines
 * and the More button, along with the text styles that the row contents share. paint reads the
 * node behind an index with nodeOf, fills the row, draws its lines and hands it to the painting
 * function for its kind; a row without a node goes to the More button functions. sizeHint and
 * getRealRect belong together, since a row's height can include a gap that getRealRect cuts off
 * again. The setters only store the search text and counts, which are read at the next painting.
 */
#include "search/contactssearchdelegate.h"

#include "search/contactssearchmodel.h"

#include "hub/textbyid.h"

#include <QPainter>
#include <QTextOption>

using OrvEngine::OrvSearchInfoData;

namespace {

const char SeparatorColor[] = "#EBEBEB";
const char MoreTextColor[] = "#009265";

struct TextStyle
{
    int pixelSize;
    int weight;
    const char *color;
};

constexpr TextStyle PrimaryStyle = { 14, QFont::Medium, "#232323" };
constexpr TextStyle SecondaryStyle = { 12, QFont::Normal, "#999999" };

const TextStyle &styleOf(bool primary)
{
    return primary ? PrimaryStyle : SecondaryStyle;
}

// Both the height in sizeHint and the label in drawMoreButton hang on this test, so a new kind of
// More row has to be added here.
bool isMoreKind(const QString &kind)
{
    return kind == QLatin1String("FriendMore") || kind == QLatin1String("CourseMore")
            || kind == QLatin1String("EmployeeMore");
}

// Dereferences node without a test; callers must have dealt with a null node first.
OrvSearchInfoData::SearchNodeType typeOf(const ContactsSearchDelegate::Node *node)
{
    return node->getDataReference().getCurrentNodeType();
}

bool isResultRow(OrvSearchInfoData::SearchNodeType type)
{
    return type == OrvSearchInfoData::FriendNode || type == OrvSearchInfoData::ClusterNode
            || type == OrvSearchInfoData::EmployeeNode || type == OrvSearchInfoData::AssistantNode;
}

} // namespace

ContactsSearchDelegate::ContactsSearchDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_highlightColor(QStringLiteral("#009265"))
{ }

ContactsSearchDelegate::~ContactsSearchDelegate() = default;

void ContactsSearchDelegate::setSearchString(const QString &text)
{
    m_searchString = text;
}

void ContactsSearchDelegate::setFriendSearchResultCount(int count)
{
    m_friendSearchResultCount = count;
}

void ContactsSearchDelegate::setCourseSearchResultCount(int count)
{
    m_courseSearchResultCount = count;
}

// Sets one sid's count and leaves the others, whereas the map overload below drops all earlier
// counts. A sid that is not in the map is shown as 0 by paintOtherNode.
void ContactsSearchDelegate::setEmployeeSearchResultCount(quint64 sid, int count)
{
    m_employeeSearchResultCount.insert(sid, count);
}

void ContactsSearchDelegate::setEmployeeSearchResultCount(const QMap<quint64, int> &counts)
{
    m_employeeSearchResultCount = counts;
}

// The node of a row of ContactsSearchModel. An index of any other model
// (a proxy, say) carries some other pointer, so it is read as a null node.
const ContactsSearchDelegate::Node *ContactsSearchDelegate::nodeOf(const QModelIndex &index)
{
    if (!index.isValid() || !qobject_cast<const ContactsSearchModel *>(index.model()))
        return nullptr;
    // internalPointer is untyped, so this cast is right only while ContactsSearchModel stores a
    // Node of this very type in its indexes. A null pointer there is handled like a foreign index.
    return static_cast<const Node *>(index.internalPointer());
}

void ContactsSearchDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    if (option.rect.height() <= 1)
        return;
    const Node *node = nodeOf(index);
    // The background comes first because it fills the whole drawable rect and would cover lines or
    // text painted before it.
    drawItemBackground(painter, option, node);
    if (!node) {
        drawMoreButtonBorder(painter, option);
        drawMoreButton(painter, option, index);
        return;
    }
    paintNodeBorder(painter, option, node);
    switch (typeOf(node)) {
    case OrvSearchInfoData::AssistantNode:
        paintAssistantSearchInfo(painter, option, node);
        break;
    case OrvSearchInfoData::FriendNode:
        paintUserSearchInfo(painter, option, node);
        break;
    case OrvSearchInfoData::ClusterNode:
        paintClusterSearchInfo(painter, option, node);
        break;
    case OrvSearchInfoData::EmployeeNode:
        paintEmployeeSearchInfo(painter, option, node);
        break;
    case OrvSearchInfoData::WholeNetworkGroupNode:
    case OrvSearchInfoData::WholeNetworkFriendNode:
    case OrvSearchInfoData::WholeNetworkClassNode:
    case OrvSearchInfoData::WholeNetworkOpenClassNode:
        paintWholeNetworNodes(painter, option, node);
        break;
    default:
        paintOtherNode(painter, option, node);
        break;
    }
}

QSize ContactsSearchDelegate::sizeHint(const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
    // The width is taken from the option and no text is measured; the heights are fixed per kind
    // and must fit the offsets that the painting functions use.
    const int width = option.decorationSize.width();
    const Node *node = nodeOf(index);
    if (!node) {
        const bool more
                = isMoreKind(index.data(ContactsSearchModel::SearchMoreTypeRole).toString());
        return QSize(width, more ? 35 : 64);
    }
    const OrvSearchInfoData &data = node->getDataReference();
    const bool last = node->isLastNode();
    switch (data.getCurrentNodeType()) {
    case OrvSearchInfoData::WholeNetworkGroupNode:
        return QSize(width, 35);
    case OrvSearchInfoData::WholeNetworkFriendNode:
    case OrvSearchInfoData::WholeNetworkClassNode:
        return QSize(width, 65);
    case OrvSearchInfoData::WholeNetworkOpenClassNode:
        return QSize(width, 60);
    case OrvSearchInfoData::ClusterNode:
    case OrvSearchInfoData::EmployeeNode:
        // The last row of a group gets 6 pixels more for the gap that getRealRect removes, so 70
        // leaves the same 64 to draw on as the other rows.
        return QSize(width, last ? 70 : 64);
    case OrvSearchInfoData::FriendNode: {
        const bool email = data.testSearchType(OrvSearchInfoData::SearchEmail);
        const bool telephone = data.testSearchType(OrvSearchInfoData::SearchTelephone);
        // With all four fields matched, paintUserSearchInfo shows just the alias and the name, two
        // lines that fit the normal height. This test must stay before the next one, which would
        // otherwise give the row the three-line height.
        if (email && telephone && data.testSearchType(OrvSearchInfoData::SearchAliasName)
            && data.testSearchType(OrvSearchInfoData::SearchUserName))
            return QSize(width, last ? 70 : 64);
        // Telephone and e-mail both matched make three lines. 83 less the 13 pixel margins above
        // and below leaves 57, exactly the 21, 18 and 18 that getLineRects hands out.
        if (email && telephone)
            return QSize(width, last ? 90 : 83);
        return QSize(width, 64);
    }
    case OrvSearchInfoData::AssistantNode:
        return QSize(width, 70);
    default:
        return QSize(width, 64);
    }
}

// The row without the gap at its bottom that closes a group; the gap is
// never painted, so the view's background shows between groups.
QRect ContactsSearchDelegate::getRealRect(const QStyleOptionViewItem &option,
                                          const Node *node) const
{
    QRect rect = option.rect;
    // A row without a node loses 5 pixels, so a 35 pixel More row is drawn on 30. The height test
    // leaves an already empty rect as it is.
    if (!node) {
        if (rect.height() > 0)
            rect.adjust(0, 0, 0, -5);
        return rect;
    }
    switch (typeOf(node)) {
    case OrvSearchInfoData::WholeNetworkFriendNode:
    case OrvSearchInfoData::WholeNetworkClassNode:
        rect.adjust(0, 0, 0, -5);
        break;
    case OrvSearchInfoData::FriendNode:
    case OrvSearchInfoData::ClusterNode:
    case OrvSearchInfoData::EmployeeNode:
        if (node->isLastNode())
            rect.adjust(0, 0, 0, -6);
        break;
    case OrvSearchInfoData::AssistantNode:
        // There is no last-row test here: the gap is cut from each assistant row, matching the
        // fixed 70 in sizeHint.
        rect.adjust(0, 0, 0, -6);
        break;
    default:
        break;
    }
    return rect;
}

void ContactsSearchDelegate::drawItemBackground(QPainter *painter,
                                                const QStyleOptionViewItem &option,
                                                const Node *node) const
{
    // Group headers never take the hover colour; rows without a node do.
    bool hoverable = true;
    if (node) {
        switch (typeOf(node)) {
        case OrvSearchInfoData::FriendGroupNode:
        case OrvSearchInfoData::ClusterGroupNode:
        case OrvSearchInfoData::SchoolGroupNode:
        case OrvSearchInfoData::AssistantGroupNode:
        case OrvSearchInfoData::WholeNetworkGroupNode:
            hoverable = false;
            break;
        default:
            break;
        }
    }
    const bool hovered = hoverable && option.state.testFlag(QStyle::State_MouseOver);
    painter->save();
    painter->fillRect(getRealRect(option, node),
                      hovered ? QColor(240, 240, 240) : QColor(255, 255, 255));
    painter->restore();
}

void ContactsSearchDelegate::paintNodeBorder(QPainter *painter, const QStyleOptionViewItem &option,
                                             const Node *node) const
{
    const QRect rect = getRealRect(option, node);
    painter->save();
    painter->setPen(QColor(SeparatorColor));
    // All three run for each node and pick their own kinds. The kinds do not overlap, so a row
    // gets its lines from one of them at most; a kind added to two would be drawn twice.
    drawSearchInfoBorder(painter, rect, node);
    drawOtherNodeBorder(painter, rect, node);
    drawWholeNetworkBorder(painter, rect, node);
    painter->restore();
}

// Result rows: a line above that starts after the picture column, and one
// below the last row of a group.
void ContactsSearchDelegate::drawSearchInfoBorder(QPainter *painter, const QRect &rect,
                                                  const Node *node) const
{
    const auto type = typeOf(node);
    if (!isResultRow(type))
        return;
    // 60 is also where the row's text starts, past the 36 pixel picture at 12 and a 12 pixel
    // space.
    painter->drawLine(QPoint(rect.left() + 60, rect.top()), rect.topRight());
    if (node->isLastNode() || type == OrvSearchInfoData::AssistantNode)
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
}

void ContactsSearchDelegate::drawOtherNodeBorder(QPainter *painter, const QRect &rect,
                                                 const Node *node) const
{
    switch (typeOf(node)) {
    case OrvSearchInfoData::FriendGroupNode:
    case OrvSearchInfoData::ClusterGroupNode:
    case OrvSearchInfoData::AssistantGroupNode:
        painter->drawLine(rect.topLeft(), rect.topRight());
        break;
    default:
        break;
    }
}

void ContactsSearchDelegate::drawWholeNetworkBorder(QPainter *painter, const QRect &rect,
                                                    const Node *node) const
{
    switch (typeOf(node)) {
    case OrvSearchInfoData::WholeNetworkGroupNode:
        painter->drawLine(rect.topLeft(), rect.topRight());
        break;
    case OrvSearchInfoData::WholeNetworkFriendNode:
    case OrvSearchInfoData::WholeNetworkClassNode:
    case OrvSearchInfoData::WholeNetworkOpenClassNode:
        painter->drawLine(rect.topLeft(), rect.topRight());
        // For friend and class entries rect ends above the 5 pixel gap, so this line closes the
        // painted part, not the whole row.
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        break;
    default:
        break;
    }
}

void ContactsSearchDelegate::drawMoreButtonBorder(QPainter *painter,
                                                  const QStyleOptionViewItem &option) const
{
    if (option.rect.height() <= 0)
        return;
    const QRect rect = getRealRect(option, nullptr);
    painter->save();
    painter->setPen(QColor(SeparatorColor));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

void ContactsSearchDelegate::drawMoreButton(QPainter *painter, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    if (!isMoreKind(index.data(ContactsSearchModel::SearchMoreTypeRole).toString()))
        return;
    const QRect rect = getRealRect(option, nullptr).adjusted(12, 0, 0, 0);
    painter->save();
    QFont font = painter->font();
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(QColor(MoreTextColor));
    painter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, textById("ID_More"));
    painter->restore();
}

// Only size and weight change in font, so the caller's family stays. The results are handed back
// for measuring and for OrvUtils::highlight; nothing is set on a painter here.
void ContactsSearchDelegate::getPainterInfo(bool primary, QColor &colour, QFont &font,
                                            QTextOption &option) const
{
    const TextStyle &style = styleOf(primary);
    font.setPixelSize(style.pixelSize);
    font.setWeight(style.weight);
    colour = QColor(style.color);
    option = QTextOption(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(Qt::LeftToRight);
}

// One line of text in font, centred vertically in area.
void ContactsSearchDelegate::getPainterRectInfo(const QFont &font, const QRect &area,
                                                QRect &line) const
{
    // Integer division puts a 17 pixel line in a 38 pixel area 10 pixels from its top. A font
    // taller than the area makes the offset negative, and the line then sticks out above and
    // below.
    const int height = QFontMetrics(font).height();
    line = QRect(area.x(), area.y() + (area.height() - height) / 2, area.width(), height);
}

ContactsSearchDelegate::PainterStyleGuard::PainterStyleGuard(QPainter *painter, bool primary)
    : m_painter(painter)
{
    const TextStyle &style = styleOf(primary);
    // This save is paired with the restore in the destructor. Painter saves nest, so a guard must
    // end before any save made earlier is restored, which keeping it as a local variable ensures.
    m_painter->save();
    QFont font = m_painter->font();
    font.setPixelSize(style.pixelSize);
    font.setWeight(style.weight);
    m_painter->setFont(font);
    m_painter->setPen(QColor(style.color));
}

ContactsSearchDelegate::PainterStyleGuard::~PainterStyleGuard()
{
    m_painter->restore();
}
