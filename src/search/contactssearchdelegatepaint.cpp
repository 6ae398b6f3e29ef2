// What each kind of search row shows inside its drawable rect.

#include "search/contactssearchdelegate.h"

#include "hub/textbyid.h"

#include "avatarmanager.h"
#include "clusterid.h"
#include "contactsengine.h"
#include "imageop.h"
#include "orvutilshelper.h"
#include "orvutilshighlight.h"
#include "schoolchartmanager.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextOption>

using OrvEngine::OrvSearchInfoData;

namespace {

const char HeaderTitleColor[] = "#232323";
const char HeaderCountColor[] = "#999999";
const char WholeNetworkTextColor[] = "#161A2E";
const char WholeNetworkSubtitleColor[] = "#999999";

// In a 64 pixel row the 14 pixels above leave 14 below, which centres the picture. It ends at 48,
// 12 pixels before the text column at 60.
QRect pictureRect(const QRect &rect)
{
    return QRect(rect.left() + 12, rect.top() + 14, 36, 36);
}

// The two halves share the middle pixel row, since QRect's corner constructor includes both
// corners: an area with rows 13 to 50 gives 13 to 31 and 31 to 50.
QRect upperHalf(const QRect &area)
{
    return QRect(area.topLeft(), QPoint(area.right(), (area.top() + area.bottom()) / 2));
}

QRect lowerHalf(const QRect &area)
{
    return QRect(QPoint(area.left(), (area.top() + area.bottom()) / 2), area.bottomRight());
}

qreal ratioOf(const QPainter *painter)
{
    return painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
}

// A class row is keyed either by a plain number or by a ClusterMemberKey. The key type must be
// tested first, because QVariant answers a conversion it cannot do with a default value and not
// with an error, which would quietly give a wrong id.
quint64 classIdOf(const OrvSearchInfoData &data)
{
    if (data.isKeyTypeUID())
        return data.getKeyValue().toULongLong();
    return data.getKeyValue().value<OrvEngine::ClusterMemberKey>().clusterId;
}

void drawUserPicture(QPainter *painter, const QRect &rect, quint64 uid)
{
    const QPixmap avatar = AvatarManager::instance().getUserAvatar(uid);
    painter->drawPixmap(pictureRect(rect),
                        ImageOp::magicAvatarSvg(avatar, QSize(36, 36), ratioOf(painter)));
}

// The SVG is loaded on each call, and a path that does not load paints nothing while the rest of
// the row goes on.
void drawIcon(QPainter *painter, const QString &path, const QRect &rect)
{
    QSvgRenderer renderer(path);
    if (renderer.isValid())
        renderer.render(painter, rect);
}

} // namespace

// Positions count from the start of the value, so a caller that puts a label before it passes the
// label's length as offset. The guard holds the painter's style until this returns; the same style
// also goes to highlight as arguments.
void ContactsSearchDelegate::drawTextLine(QPainter *painter, const QRect &line, bool primary,
                                          const QString &text, const QString &positions,
                                          int offset) const
{
    PainterStyleGuard guard(painter, primary);
    QColor colour;
    QFont font;
    QTextOption option;
    getPainterInfo(primary, colour, font, option);
    OrvUtils::highlight(painter, line, positions, m_highlightColor, colour, option, font, text,
                        line.width(), 1, offset);
}

// Measures with default-constructed fonts in the same two styles that drawTextLine uses, so each
// rect has the height of the line drawn in it. Without third the area is split into two halves,
// with it into three bands; whole is filled in either case.
void ContactsSearchDelegate::getLineRects(const QRect &area, QRect &whole, QRect &upper,
                                          QRect &lower, QRect *third) const
{
    QColor colour;
    QFont primaryFont;
    QFont secondaryFont;
    QTextOption textOption;
    getPainterInfo(true, colour, primaryFont, textOption);
    getPainterInfo(false, colour, secondaryFont, textOption);
    getPainterRectInfo(primaryFont, area, whole);
    if (!third) {
        getPainterRectInfo(primaryFont, upperHalf(area), upper);
        getPainterRectInfo(secondaryFont, lowerHalf(area), lower);
        return;
    }
    // The bands are 21, 18 and 18 pixels high, because QRect corners are inclusive: from area top
    // t they cover t to t+20, t+21 to t+38 and t+39 to t+56. They do not look at the area's
    // height, so sizeHint must allow for the 57 pixels.
    const QRect first(area.topLeft(), QPoint(area.right(), area.top() + 20));
    const QRect second(QPoint(area.left(), first.bottom() + 1),
                       QPoint(area.right(), first.bottom() + 18));
    const QRect last(QPoint(area.left(), second.bottom() + 1),
                     QPoint(area.right(), second.bottom() + 18));
    getPainterRectInfo(primaryFont, first, upper);
    getPainterRectInfo(secondaryFont, second, lower);
    getPainterRectInfo(secondaryFont, last, *third);
}

void ContactsSearchDelegate::paintUserSearchInfo(QPainter *painter,
                                                 const QStyleOptionViewItem &option,
                                                 const Node *node) const
{
    if (!node)
        return;
    const OrvSearchInfoData data = node->getData();
    const QString name = data.getSrcUserName();
    const QString alias = data.getSrcAliasName();
    const QString telephone = data.getSrcUserTelephone();
    const QString email = data.getSrcUserEmail();
    const QString namePositions = data.getSearchUserNamePostionString();
    const QString aliasPositions = data.getSearchAliasNamePostionString();

    QString value;
    const bool nameHit = data.getResultValue(OrvSearchInfoData::SearchUserName, value);
    const bool aliasHit = data.getResultValue(OrvSearchInfoData::SearchAliasName, value);
    const bool telephoneHit = data.getResultValue(OrvSearchInfoData::SearchTelephone, value);
    const bool emailHit = data.getResultValue(OrvSearchInfoData::SearchEmail, value);
    const int hits = int(nameHit) + int(aliasHit) + int(telephoneHit) + int(emailHit);
    if (hits == 0)
        return;

    const QRect rect = getRealRect(option, node);
    drawUserPicture(painter, rect, data.getKeyValue().toULongLong());

    QRect wholeLine;
    QRect upperLine;
    QRect lowerLine;
    QRect thirdLine;
    getLineRects(rect.adjusted(60, 13, -12, -13), wholeLine, upperLine, lowerLine,
                 telephoneHit && emailHit ? &thirdLine : nullptr);
    // With two lines, thirdLine stands for the lower one, so the last branches can draw the e-mail
    // there in either case: alias and e-mail put it on the second line, alias, telephone and
    // e-mail on the third.
    if (!(telephoneHit && emailHit))
        thirdLine = lowerLine;

    // The name behind the alias carries a label; positions count in the
    // name, after it.
    const QString nickLabel = alias.isEmpty() ? QString() : textById("ID_ContactsSearch_NickName");
    // Without an alias the label is empty and its size 0, so nameText is the plain name and the
    // same offset argument serves both cases.
    const QString nameText = nickLabel + name;

    // Used when neither alias nor name matched. It takes the first text there is, in the order
    // alias, name, then the telephone or e-mail itself, so that a contact without any name still
    // gets a first line. The telephone is masked here as well.
    auto drawFirstLineFallback = [&](bool telephoneCase) {
        if (!alias.isEmpty())
            drawTextLine(painter, upperLine, true, alias, aliasPositions);
        else if (!name.isEmpty())
            drawTextLine(painter, upperLine, true, nameText, namePositions, nickLabel.size());
        else if (telephoneCase)
            drawTextLine(painter, upperLine, true, processTelphoneString(telephone), QString());
        else
            drawTextLine(painter, upperLine, true, OrvUtils::displayEmail(email, true), QString());
    };
    // Works on copies because processTelphoneString changes both arguments. The text and its
    // positions must go through it together, otherwise the highlight would fall on the stars.
    auto drawTelephoneLine = [&](const QRect &line) {
        QString shown = telephone;
        QString positions = data.getSearchTelephonePostionString();
        processTelphoneString(shown, positions);
        const QString label = textById("ID_ContactsSearch_Tel");
        drawTextLine(painter, line, false, label + shown, positions, label.size());
    };
    auto drawEmailLine = [&](const QRect &line) {
        QString shown = email;
        QString positions = data.getSearchEmailPostionString();
        processEmailString(shown, positions);
        const QString label = textById("ID_MailBox2");
        drawTextLine(painter, line, false, label + shown, positions, label.size());
    };

    // The single-hit cases come first, and the last two branches then see only mixed hits that
    // include the alias or the name. A lone alias or name hit is centred in the whole text area,
    // without the other name under it.
    if (hits == 1 && aliasHit) {
        drawTextLine(painter, wholeLine, true, alias, aliasPositions);
    } else if (hits == 1 && nameHit) {
        drawTextLine(painter, wholeLine, true, name, namePositions);
    } else if (hits == 1 && telephoneHit) {
        drawFirstLineFallback(true);
        drawTelephoneLine(lowerLine);
    } else if (hits == 1 && emailHit) {
        drawFirstLineFallback(false);
        drawEmailLine(lowerLine);
    } else if (hits == 2 && telephoneHit && emailHit) {
        drawFirstLineFallback(false);
        drawTelephoneLine(lowerLine);
        drawEmailLine(thirdLine);
    } else if (aliasHit) {
        drawTextLine(painter, upperLine, true, alias, aliasPositions);
        // Alias and name fill both lines, so a telephone or e-mail hit is not shown here; sizeHint
        // counts on this when it gives a row with all four hits the two-line height.
        if (nameHit) {
            drawTextLine(painter, lowerLine, false, nameText, namePositions, nickLabel.size());
        } else {
            if (telephoneHit)
                drawTelephoneLine(lowerLine);
            if (emailHit)
                drawEmailLine(thirdLine);
        }
    } else if (nameHit) {
        drawTextLine(painter, upperLine, true, nameText, namePositions, nickLabel.size());
        if (telephoneHit)
            drawTelephoneLine(lowerLine);
        if (emailHit)
            drawEmailLine(thirdLine);
    }
}

void ContactsSearchDelegate::paintClusterSearchInfo(QPainter *painter,
                                                    const QStyleOptionViewItem &option,
                                                    const Node *node) const
{
    if (!node)
        return;
    const OrvSearchInfoData data = node->getData();
    const QRect rect = getRealRect(option, node);

    const QPixmap avatar = AvatarManager::instance().getClusterAvatar(
            OrvEngine::ClusterID(classIdOf(data), OrvEngine::ClusterTypeClass), false);
    painter->drawPixmap(pictureRect(rect),
                        ImageOp::roundedRectCoursePixmap(avatar, QSizeF(36, 36), ratioOf(painter)));

    const bool aliasHit = data.testSearchType(OrvSearchInfoData::SearchClusterAliasName);
    const bool nameHit = data.testSearchType(OrvSearchInfoData::SearchCourseName);
    const bool numberHit = data.testSearchType(OrvSearchInfoData::SearchClusterID);
    QString memberText;
    QString memberPositions;
    if (node->getChildCount() > 0)
        processClustNodeString(node, memberText, memberPositions);
    const bool membersFound = !memberText.isEmpty();
    const QString courseName = data.getSrcCourseName();
    const QString courseAlias = data.getSrcCourseAliasName();
    // One line is enough when it already shows the one thing that matched: the alias alone, or the
    // name of a class that has no alias. If the name matched but an alias exists, the alias takes
    // the first line and the name needs the second.
    const bool singleLine = !numberHit && !membersFound
            && ((aliasHit && !nameHit) || (nameHit && !aliasHit && courseAlias.isEmpty()));

    QRect wholeLine;
    QRect upperLine;
    QRect lowerLine;
    // A single line is drawn on upperLine, so its area starts 26 pixels down instead of 13. In a
    // 64 pixel row that area covers 26 to 50, its upper half 26 to 38, and the line is centred at
    // 32, the middle of the row.
    getLineRects(rect.adjusted(60, singleLine ? 26 : 13, -12, -13), wholeLine, upperLine,
                 lowerLine);

    if (!courseAlias.isEmpty())
        drawTextLine(painter, upperLine, true, courseAlias,
                     data.getSearchClusterAliasNamePostionString());
    else
        drawTextLine(painter, upperLine, true, courseName, data.getSearchCourseNamePostionString());
    if (singleLine)
        return;

    // The second line gives one reason only: members come first, then the name, and the number in
    // the remaining cases. If both name and number matched, the number is shown here.
    if (node->getChildCount() > 0) {
        const QString label = textById("ID_ContactsSearch_Contain");
        drawTextLine(painter, lowerLine, false, label + memberText, memberPositions, label.size());
    } else if (nameHit && !numberHit) {
        const QString label = textById("ID_SettingsWidget_Class");
        drawTextLine(painter, lowerLine, false, label + courseName,
                     data.getSearchCourseNamePostionString(), label.size());
    } else {
        const QString label = textById("ID_ContactsSearch_ClusterID");
        drawTextLine(painter, lowerLine, false, label + QString::number(data.getSrcClusterID()),
                     data.getSearchClusterIDPostionString(), label.size());
    }
}

void ContactsSearchDelegate::paintEmployeeSearchInfo(QPainter *painter,
                                                     const QStyleOptionViewItem &option,
                                                     const Node *node) const
{
    if (!node)
        return;
    const OrvSearchInfoData data = node->getData();
    const quint64 uid = data.getSrcEmployeeUid();
    // An employee that SchoolChartManager does not find under this uid and sid gets an empty row.
    // The test comes before the picture, so nothing but background and lines remains.
    if (!SchoolChartManager::instance()->findEmployeeInfo(uid, data.getSrcEmployeeSid()))
        return;
    const QRect rect = getRealRect(option, node);
    drawUserPicture(painter, rect, uid);

    QRect wholeLine;
    QRect upperLine;
    QRect lowerLine;
    getLineRects(rect.adjusted(60, 13, -12, -13), wholeLine, upperLine, lowerLine);

    const QString namePositions = data.getSearchEmployeePostion();
    const QString telephonePositions = data.getSearchTelephonePostionString();
    // The positions tell which field matched, and the name wins when both did. With neither, an
    // empty text is drawn and only the departments below are readable.
    if (!namePositions.isEmpty())
        drawTextLine(painter, upperLine, true, data.getSrcUserName(), namePositions);
    else if (!telephonePositions.isEmpty())
        drawTextLine(painter, upperLine, true, data.getSrcUserTelephone(), telephonePositions);
    else
        drawTextLine(painter, upperLine, true, QString(), QString());
    drawTextLine(painter, lowerLine, false,
                 data.getSrcDepartmentNames().join(QStringLiteral("\uFF1B")), QString());
}

void ContactsSearchDelegate::paintAssistantSearchInfo(QPainter *painter,
                                                      const QStyleOptionViewItem &option,
                                                      const Node *node) const
{
    if (!node)
        return;
    const OrvSearchInfoData data = node->getData();
    const QRect rect = getRealRect(option, node);
    const QPixmap avatar = AvatarManager::instance().getClusterAvatar(
            OrvEngine::ClusterID(data.getSrcClusterID(), OrvEngine::ClusterTypeCourse), false);
    painter->drawPixmap(pictureRect(rect),
                        ImageOp::magicAvatarSvg(avatar, QSize(36, 36), ratioOf(painter)));

    QColor colour;
    QFont primaryFont;
    QTextOption textOption;
    // The name's font is rebuilt here in the primary style because drawTextLine keeps its own; the
    // line's height and the tag's offset are both measured with it.
    getPainterInfo(true, colour, primaryFont, textOption);
    QRect line;
    getPainterRectInfo(primaryFont, rect.adjusted(60, 13, -12, -13), line);
    const QString courseName = data.getSrcCourseName();
    drawTextLine(painter, line, true, courseName, data.getSearchCourseNamePostionString());
    // The tag follows the whole name, even where the line elided it.
    const int advance = QFontMetrics(primaryFont)
                                .horizontalAdvance(courseName.left(
                                        OrvUtilsHelper::shownPrefixBound(line.width())));

    painter->save();
    painter->setBrush(QColor(0, 146, 101, 25));
    painter->setPen(Qt::NoPen);
    QFont font = painter->font();
    font.setPixelSize(12);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const int height = metrics.height() + 4;
    const QString tag = OrvEngine::ContactsEngine::instance()->isChineseLocale()
            ? QStringLiteral("官方")
            : QStringLiteral("Official");
    // The tag starts 8 pixels after the name and is 6 wider than its text: a name of 80 and a text
    // of 24 give a box of 30 pixels starting 88 from the line's left.
    const QRect tagRect(line.left() + advance + 8, line.top() + (line.height() - height) / 2,
                        metrics.horizontalAdvance(tag) + 6, height);
    painter->drawRoundedRect(tagRect, 2, 2, Qt::AbsoluteSize);
    // NoPen kept the box without an outline, but text is drawn with the pen, so a colour has to be
    // set before drawText.
    painter->setPen(QColor(0, 146, 101, 255));
    painter->drawText(tagRect, Qt::AlignHCenter | Qt::AlignVCenter, tag);
    painter->restore();
}

// Group headers work on the whole row: they have no gap.
void ContactsSearchDelegate::paintOtherNode(QPainter *painter, const QStyleOptionViewItem &option,
                                            const Node *node) const
{
    const QRect rect = option.rect;
    painter->save();
    QString icon;
    int count = 0;
    if (node) {
        const OrvSearchInfoData &data = node->getDataReference();
        switch (data.getCurrentNodeType()) {
        case OrvSearchInfoData::FriendGroupNode:
            icon = QStringLiteral(":/common/images/common/tree_item_user.svg");
            count = m_friendSearchResultCount;
            break;
        case OrvSearchInfoData::ClusterGroupNode:
            icon = QStringLiteral(":/common/images/common/tree_item_group.svg");
            count = m_courseSearchResultCount;
            break;
        case OrvSearchInfoData::SchoolGroupNode:
            icon = QStringLiteral(":/common/images/common/school_chart.svg");
            // School headers look their count up by the node's key, and a key never given a count
            // shows 0.
            count = m_employeeSearchResultCount.value(data.getKeyValue().toULongLong(), 0);
            break;
        default:
            break;
        }
    }
    // Kinds without an icon skip this, but the title keeps its 40 pixel indent, so titles line up
    // with or without one.
    if (!icon.isEmpty())
        drawIcon(painter, icon, QRect(rect.left() + 14, rect.top() + 23, 16, 16));

    const QString title = node ? node->getDataReference().getCurrentDisplayName() : QString();
    QFont font = painter->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    painter->setFont(font);
    painter->setPen(QColor(HeaderTitleColor));
    QRect titleRect = rect.adjusted(40, 0, 0, 0);
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);

    // The title must be measured while font is still Medium, as it was drawn; the weight changes
    // only afterwards. A title 70 pixels wide starts the count at 40 + 70 + 8 = 118 from the row's
    // left.
    titleRect.adjust(QFontMetrics(font).horizontalAdvance(title) + 8, 0, 0, 0);
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    painter->setPen(QColor(HeaderCountColor));
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("(%1)").arg(count));
    painter->restore();
}

void ContactsSearchDelegate::paintWholeNetworNodes(QPainter *painter,
                                                   const QStyleOptionViewItem &option,
                                                   const Node *node) const
{
    if (!node)
        return;
    const QRect rect = getRealRect(option, node);
    painter->save();
    QFont font = painter->font();
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(QColor(WholeNetworkTextColor));

    const auto type = node->getDataReference().getCurrentNodeType();
    // The header has text only and leaves early, so it needs its own restore to balance the save
    // above.
    if (type == OrvSearchInfoData::WholeNetworkGroupNode) {
        painter->drawText(rect.adjusted(14, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          textById("ID_ContactsSearch_PublicCourse"));
        painter->restore();
        return;
    }

    QString icon;
    const char *emptyTitle = nullptr;
    const char *subtitle = nullptr;
    switch (type) {
    case OrvSearchInfoData::WholeNetworkFriendNode:
        icon = QStringLiteral(":/chat/images/chat/search_user.svg");
        emptyTitle = "ID_Search_Friends";
        subtitle = "ID_AddFriendsByMobileNumber";
        break;
    case OrvSearchInfoData::WholeNetworkClassNode:
        icon = QStringLiteral(":/chat/images/chat/search_class.svg");
        emptyTitle = "ID_Search_Class";
        subtitle = "ID_Search_ClassByID";
        break;
    // paint sends four kinds here and three have been dealt with, so this is the open class entry.
    default:
        icon = QStringLiteral(":/chat/images/chat/search_public.svg");
        emptyTitle = "ID_Search_PublicCourse";
        subtitle = "ID_Search_OpenClassByID";
        break;
    }

    // The query is shown on one line; the signals send it as it was given.
    const QString query
            = QString(m_searchString).remove(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const QString searchLabel = textById("ID_Search");
    QString title;
    QString positions;
    if (m_searchString.isEmpty()) {
        title = textById(emptyTitle);
    } else {
        title = searchLabel + QLatin1Char(' ') + query;
        // The highlight is counted from the offset, the label's length, and covers the space and
        // the query. With a label of 6 characters and the query abc the title has 10 characters,
        // and 0,4 marks the last four.
        positions = QStringLiteral("0,%1").arg(query.size() + 1);
    }

    drawIcon(painter, icon, QRect(rect.left() + 12, rect.top() + 20, 20, 20));
    const QRect textRect(42, rect.top() + 10, rect.width() - 42, rect.height() - 20);
    QTextOption titleOption(Qt::AlignLeft | Qt::AlignVCenter);
    titleOption.setWrapMode(QTextOption::WordWrap);
    titleOption.setTextDirection(Qt::LeftToRight);
    QFont titleFont = font;
    titleFont.setPixelSize(15);
    OrvUtils::highlight(painter, textRect, positions, m_highlightColor,
                        QColor(WholeNetworkTextColor), titleOption, titleFont, title,
                        textRect.width(), 1, searchLabel.size());

    painter->setFont(font);
    painter->setPen(QColor(WholeNetworkSubtitleColor));
    painter->drawText(textRect, Qt::AlignBottom | Qt::AlignLeft, textById(subtitle));
    painter->restore();
}
