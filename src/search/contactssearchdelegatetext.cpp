// Match text of the search rows, and what a press on a row does.

#include "search/contactssearchdelegate.h"

#include "search/contactssearchmodel.h"
#include "search/searchlogging_p.h"

#include "hub/textbyid.h"

#include "clustermemberkey.h"
#include "orvtrack.h"
#include "orvutilshelper.h"
#include "orvutilshighlight.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>
#include <QStringList>
#include <QVector>

using OrvEngine::OrvSearchInfoData;

namespace {

// One highlighted stretch, in UTF-16 units: start is its first unit and end the one after its
// last, which is why trimPositions can cut a pair at lo + 1 or move its start to hi. Nothing here
// guarantees that start comes before end or that either lies inside the text.
struct MatchPair
{
    int start;
    int end;
};

// Position strings come from outside: items that are not two integers are
// dropped here, and whatever indexes the text clamps on its own.
QVector<MatchPair> parsePositions(const QString &positions)
{
    QVector<MatchPair> pairs;
    const QStringList items = positions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList fields = item.split(QLatin1Char(','));
        // Fields after the second are ignored, so "3,6,9" gives the pair 3 to 6.
        if (fields.size() < 2)
            continue;
        bool startOk = false;
        bool endOk = false;
        const int start = fields.at(0).trimmed().toInt(&startOk);
        const int end = fields.at(1).trimmed().toInt(&endOk);
        if (startOk && endOk)
            pairs.append({ start, end });
    }
    return pairs;
}

// Writes the format parsePositions reads, each pair moved by offset: 0,2 with an offset of 5
// becomes "5,7;". Without pairs the result is an empty string. The sum is made in 64 bits, so a
// large position from outside cannot overflow an int.
QString writePositions(const QVector<MatchPair> &pairs, qint64 offset = 0)
{
    QString out;
    for (const MatchPair &pair : pairs)
        out += QStringLiteral("%1,%2;").arg(pair.start + offset).arg(pair.end + offset);
    return out;
}

// Moves the pairs off the masked zone between lo and hi (the last shown
// character before it and the first after it). Only a pair that spans
// the whole zone keeps stars highlighted.
void trimPositions(QVector<MatchPair> &pairs, int lo, int hi)
{
    for (auto it = pairs.begin(); it != pairs.end();) {
        // With lo 2 and hi 7, as for a plain phone number, 4,6 is erased, 1,5 becomes 1,3, 5,9
        // becomes 7,9, and 2,8 stays as it is.
        if (it->start < hi && it->end > lo) {
            if (it->start > lo && it->end < hi) {
                // erase() already returns the next element, so the increment at the end of the
                // loop has to be skipped.
                it = pairs.erase(it);
                continue;
            }
            if (it->start <= lo && it->end > lo && it->end < hi)
                it->end = lo + 1;
            else if (it->start > lo && it->start < hi && it->end >= hi)
                it->start = hi;
        }
        ++it;
    }
}

// Unit offsets, in text, of the surrogate pairs among its characters
// (code points) [first, last), which masking turns into one '*' each.
QVector<int> maskedPairs(const QString &text, int first, int last)
{
    QVector<int> found;
    int character = 0;
    // Walks by character but records units, because the mask is defined in characters and the
    // positions in units. A lone surrogate counts as one character of one unit.
    for (int unit = 0; unit < text.size() && character < last; ++character) {
        const bool pair = text.at(unit).isHighSurrogate() && unit + 1 < text.size()
                && text.at(unit + 1).isLowSurrogate();
        if (pair && character >= first)
            found.append(unit);
        unit += pair ? 2 : 1;
    }
    return found;
}

// Where a unit offset of the text lands once those pairs are single
// units; an offset between the halves of a pair lands on its star.
int shiftedOffset(int offset, const QVector<int> &pairs)
{
    // Each pair that begins before the offset has lost one unit. With a pair at unit 3, offset 5
    // becomes 4, and offset 4, between the halves, becomes 3.
    int shift = 0;
    for (const int pair : pairs) {
        if (pair < offset)
            ++shift;
    }
    return offset - shift;
}

// Converts positions in the unmasked text to positions in the masked one, so pairs must have been
// collected before the text was overwritten.
void shiftPositions(QVector<MatchPair> &matches, const QVector<int> &pairs)
{
    if (pairs.isEmpty())
        return;
    for (MatchPair &match : matches) {
        match.start = shiftedOffset(match.start, pairs);
        match.end = shiftedOffset(match.end, pairs);
    }
}

// Units taken by the first count characters of text.
int unitsOf(const QString &text, int count)
{
    // Stops at the end of the text, so a text shorter than count gives its full size.
    int unit = 0;
    for (int character = 0; character < count && unit < text.size(); ++character) {
        const bool pair = text.at(unit).isHighSurrogate() && unit + 1 < text.size()
                && text.at(unit + 1).isLowSurrogate();
        unit += pair ? 2 : 1;
    }
    return unit;
}

// Gives ";" when no pair is left, so the string is never empty; parsePositions skips empty items
// and reads it back as no pairs.
QString rewritten(const QVector<MatchPair> &pairs)
{
    return pairs.isEmpty() ? QStringLiteral(";") : writePositions(pairs);
}

} // namespace

// Masks the fourth to the seventh character and copies highlight tags through uncounted:
// "13800138000" becomes "138****8000", with or without spans in it. A text of up to three
// characters comes back unchanged.
QString ContactsSearchDelegate::processTelphoneString(const QString &text) const
{
    static const QString open = QStringLiteral("<span>");
    static const QString close = QStringLiteral("</span>");
    QString result;
    result.reserve(text.size());
    int shown = 0;
    for (int at = 0; at < text.size();) {
        if (text.midRef(at).startsWith(open)) {
            result += open;
            at += open.size();
        } else if (text.midRef(at).startsWith(close)) {
            result += close;
            at += close.size();
        } else {
            // A surrogate pair is one character: masked whole, or kept whole.
            const int units = text.at(at).isHighSurrogate() && at + 1 < text.size()
                            && text.at(at + 1).isLowSurrogate()
                    ? 2
                    : 1;
            // Counted from one, so 4 to 7 here are the same characters as the zero-based range 3
            // to 7, end excluded, that the two-argument overload gives maskedPairs.
            ++shown;
            if (shown >= 4 && shown <= 7)
                result += QLatin1Char('*');
            else
                result += text.midRef(at, units);
            at += units;
        }
    }
    return result;
}

// Masks the number and moves its positions along in two steps: first they are shifted for
// surrogate pairs that shrink to one star, then cut back so that they stay off the stars. The
// shift has to read the text before it is masked.
void ContactsSearchDelegate::processTelphoneString(QString &telephone, QString &positions) const
{
    QVector<MatchPair> pairs = parsePositions(positions);
    // The fourth to the seventh character are masked.
    shiftPositions(pairs, maskedPairs(telephone, 3, 7));
    // The first three characters are kept whole, so this unit offset holds in the masked text too.
    // The four stars then fill zone to zone + 3, which makes zone - 1 and zone + 4 the shown
    // neighbours.
    const int zone = unitsOf(telephone, 3);
    telephone = processTelphoneString(telephone);
    trimPositions(pairs, zone - 1, zone + 4);
    positions = rewritten(pairs);
}

void ContactsSearchDelegate::processEmailString(QString &email, QString &positions) const
{
    QVector<MatchPair> pairs = parsePositions(positions);
    // Two characters either side of the '@' are masked.
    const int atUnit = email.indexOf(QLatin1Char('@'));
    // maskedPairs counts characters, so the unit offset of the '@' is turned into a count of code
    // points. Without an '@', at is -1 and the range becomes the first two characters.
    const int at = atUnit < 0 ? -1 : email.leftRef(atUnit).toUcs4().size();
    shiftPositions(pairs, maskedPairs(email, qMax(0, at - 2), at + 3));
    email = OrvUtils::displayEmail(email, true);
    // Searched for again because a surrogate pair masked in front of the '@' moves it one unit to
    // the left. If there is none, the bounds become -4 and 2, so a pair 0,5 is cut to 2,5.
    const int shownAt = email.indexOf(QLatin1Char('@'));
    trimPositions(pairs, shownAt - 3, shownAt + 3);
    positions = rewritten(pairs);
}

// Builds the line that shows why a class matched: its own ID for a node without children,
// otherwise the names of its matching members joined by a separator. For a leaf positions is
// overwritten, but for a group it is appended to, so the caller has to pass it in empty.
void ContactsSearchDelegate::processClustNodeString(const Node *node, QString &text,
                                                    QString &positions) const
{
    if (!node)
        return;
    if (node->getChildCount() == 0) {
        const OrvSearchInfoData &data = node->getDataReference();
        text = QString::number(data.getSrcClusterID());
        positions = data.getSearchClusterIDPostionString();
        return;
    }
    const QString separator = textById("ID_comma1");
    QStringList parts;
    // Where the next name starts in the joined text, in UTF-16 units.
    qint64 offset = 0;
    for (const Node *child : node->getChilds()) {
        const OrvSearchInfoData &data = child->getDataReference();
        QString part;
        QString partPositions;
        // The alias wins when a member matched on both names. A member that matched on neither is
        // skipped before offset moves, so it leaves no gap.
        if (data.testSearchType(OrvSearchInfoData::SearchMemberAliasName)) {
            part = data.getSrcAliasName();
            partPositions = data.getSearchAliasNamePostionString();
        } else if (data.testSearchType(OrvSearchInfoData::SearchMemberUserName)) {
            part = data.getSrcUserName();
            partPositions = data.getSearchUserNamePostionString();
        } else {
            continue;
        }
        // Each member's positions count from the start of its own name and are moved to its place
        // in the joined text. After a name of 4 units and a separator of 1, a pair 0,2 becomes
        // 5,7.
        const QString moved = writePositions(parsePositions(partPositions), offset);
        positions += moved.isEmpty() ? QStringLiteral(";") : moved;
        // The separator is counted just as join() inserts it; if the two differed, the highlights
        // of all later names would slip.
        offset += part.size() + separator.size();
        parts << part;
    }
    text = parts.join(separator);
}

QString ContactsSearchDelegate::setHighLight(const QString &text, int width, int pixelSize) const
{
    // The width is measured with the default font at pixelSize, so the text fits as computed only
    // when it is drawn in that font.
    QFont font;
    font.setPixelSize(pixelSize);
    // Escaped after eliding, so the ellipsis never cuts an entity.
    QString shown = OrvUtilsHelper::limitString(QFontMetrics(font), text, width, Qt::ElideRight);
    OrvUtils::escapeHtmlTag(shown, false);
    // The text goes in last, so a "%1" typed in a name is not taken for a placeholder.
    return QStringLiteral("<span style='font-size:%1px; color:#009265;'>%2</span>")
            .arg(pixelSize)
            .arg(shown);
}

// Shortens html to the width of rect by eliding its plain text and replacing the same tail in the
// markup. For "Mathematics" elided to "Mathem…", the tail is "atics", and
// "<span>Math</span>ematics" becomes "<span>Math</span>em…".
void ContactsSearchDelegate::processHtmlElidedText(QPainter *painter, const QRect &rect,
                                                   QString &html, const QString &plain) const
{
    if (!painter || plain.isEmpty())
        return;
    const QFontMetrics metrics(painter->font());
    const QString elided
            = OrvUtilsHelper::limitString(metrics, plain, rect.width(), Qt::ElideRight);
    if (elided == plain || elided.isEmpty())
        return;
    // Relies on the ellipsis being a single unit at the end.
    const QString ellipsis = elided.right(1);
    const QString kept = elided.left(elided.size() - 1);
    // The kept part is where eliding at the right left it: at the start.
    if (!plain.startsWith(kept))
        return;
    const QString tail = plain.mid(kept.size());
    // The tail must be the very end of html, in one piece. If a tag or an escaped character falls
    // inside it, or a closing tag follows it, html is left as it was.
    const int at = html.lastIndexOf(tail);
    if (tail.isEmpty() || at < 0 || at + tail.size() != html.size())
        return;
    html.replace(at, tail.size(), ellipsis);
}

void ContactsSearchDelegate::drawStaticText(QPainter *painter, const QRect &rect, QString &text,
                                            QString) const
{
    if (!painter)
        return;
    // The sheet stays on one line, so it can be searched for and compared whole.
    // clang-format off
    static const QString styleSheet = QStringLiteral("<style>span{color: #009265;} .MyClass{width: %1px; white-space: nowrap; overflow: hidden; text-overflow: ellipsis;}</style>");
    // clang-format on
    const QString style = styleSheet.arg(rect.width());
    const QString body = QStringLiteral("<div class=\"MyClass\">%1</div>").arg(text);
    // Both values are filled in by one arg() call, so a "%2" inside the style or the body is not
    // replaced in turn.
    QStaticText staticText(
            QStringLiteral("<html><head>%1</head><body>%2</body></html>").arg(style, body));
    staticText.setTextFormat(Qt::RichText);
    staticText.setTextWidth(rect.width());
    // The point given is the top left corner of the text, hence half a line height above the
    // middle of the row.
    painter->drawStaticText(
            QPointF(rect.left(), rect.center().y() - painter->fontMetrics().height() / 2),
            staticText);
}

bool ContactsSearchDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                         const QStyleOptionViewItem &option,
                                         const QModelIndex &index)
{
    // The base reads the model's flags: without a model there is nothing
    // to hand it.
    if (!event || !model)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // Ordinary rows have no value for this role, which reads as an empty string and matches
        // none of the three kinds.
        const QString kind = index.data(ContactsSearchModel::SearchMoreTypeRole).toString();
        const bool friendMore = kind == QLatin1String("FriendMore");
        const bool courseMore = kind == QLatin1String("CourseMore");
        const bool employeeMore = kind == QLatin1String("EmployeeMore");
        if (friendMore || courseMore || employeeMore) {
            // Only our own model has the groups to expand; behind a proxy
            // the client still hears of the press.
            if (auto *searchModel = qobject_cast<ContactsSearchModel *>(model)) {
                if (friendMore)
                    searchModel->setFriendClickedExpandVisible(true);
                else if (courseMore)
                    searchModel->setCourseClickedExpandVisible(true);
                else
                    searchModel->setEmployeeClickedExpandVisible(
                            index.data(ContactsSearchModel::SearchMoreSchoolIdRole).toULongLong(),
                            true);
            }
            // Sent after the model has expanded the group, so a slot called directly already sees
            // the new rows.
            Q_EMIT clickedMoreButton();
        }
        processPressEvent(nodeOf(index));
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// Turns a press on a result into the signal for its kind of node. A null node does nothing.
void ContactsSearchDelegate::processPressEvent(const Node *node)
{
    if (!node)
        return;
    // Set before any signal goes out, so a chat opened directly from a slot already finds this
    // page recorded.
    OrvTrack::instance()->setEnterChatForwardPage(QStringLiteral("搜索页面"));
    const OrvSearchInfoData &data = node->getDataReference();
    switch (data.getCurrentNodeType()) {
    case OrvSearchInfoData::FriendNode:
        Q_EMIT clickedSeachResultFriend(data.getSrcClusterID());
        break;
    case OrvSearchInfoData::ClusterNode:
        // The key of a class node holds either a plain ID or a ClusterMemberKey, and the class ID
        // has to be taken out accordingly.
        Q_EMIT clickedSeachResultCourse(
                data.isKeyTypeUID()
                        ? data.getKeyValue().toULongLong()
                        : data.getKeyValue().value<OrvEngine::ClusterMemberKey>().clusterId);
        break;
    case OrvSearchInfoData::AssistantNode:
        Q_EMIT clickedSeachResultAssistant(data.getSrcClusterID());
        break;
    case OrvSearchInfoData::EmployeeNode:
        Q_EMIT clickedSeachResultEmployee(data.getSrcEmployeeSid(), data.getSrcEmployeeUid());
        break;
    // The whole-network rows stand for a further search, so they send the search string instead of
    // anything from the node.
    case OrvSearchInfoData::WholeNetworkFriendNode:
        qCInfo(lcSearch) << "search the whole network for a user:" << m_searchString;
        Q_EMIT clickedSearchFriend(m_searchString);
        break;
    case OrvSearchInfoData::WholeNetworkClassNode:
        qCInfo(lcSearch) << "search the whole network for a class:" << m_searchString;
        Q_EMIT clickedSearchClass(m_searchString);
        break;
    case OrvSearchInfoData::WholeNetworkOpenClassNode:
        qCInfo(lcSearch) << "search the whole network for a public course:" << m_searchString;
        Q_EMIT clickedSearchOpenClass(m_searchString);
        break;
    // Group headers and other kinds end here without a signal.
    default:
        break;
    }
}
