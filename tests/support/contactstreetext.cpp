/*
 * Writes contacts trees as one-line strings, builds them back from such strings, and sets up the
 * engines and the shared model for tests. Dumping goes through the model's roles row by row, so it
 * also works over proxies; parsing creates tree items directly under the root and leaves it to
 * fill to announce the result. One table of tags serves both directions. The fixture part deletes
 * the shared model before making a new one or clearing the engines, so that cases do not inherit
 * rows from each other.
 */
#include "contactstreetext.h"

#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"

#include "datasetloader.h"

#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QtTest>

namespace ContactsTreeText {

namespace {

struct Tag
{
    int type;
    const char *tag;
    // Type half of the ClusterID a parsed row gets when its text names none.
    qint32 clusterType;
};

// Read in both directions with the first match winning, so a type or a tag must not appear twice.
// Tags may hold letters only, because parseRow ends a tag at the first other character.
const Tag Tags[] = {
    { ContactsTreeItem::MyGroupsZoom, "groups", 100 },
    { ContactsTreeItem::MyFriendsZoom, "friends", 100 },
    { ContactsTreeItem::PublicCourseZoom, "public", 100 },
    { ContactsTreeItem::CompanyZoom, "org", 100 },
    { ContactsTreeItem::CompanyDeptZoom, "odept", 100 },
    { ContactsTreeItem::SingleUsersZoom, "users", 100 },
    { ContactsTreeItem::NewFriendsZoom, "new", 100 },
    { ContactsTreeItem::SchoolZoom, "school", 100 },
    { ContactsTreeItem::SchoolDeptZoom, "dept", 100 },
    { ContactsTreeItem::SchoolClassZoom, "class", 0 },
    { ContactsTreeItem::RecentChatsZoom, "recent", 100 },
    { ContactsTreeItem::FriendItem, "friend", 1 },
    { ContactsTreeItem::ClusterItem, "cluster", 0 },
    { ContactsTreeItem::CompanyEmployeeItem, "oemp", 99 },
    { ContactsTreeItem::SchoolEmployeeItem, "staff", 98 },
    { ContactsTreeItem::ClassMemberItem, "member", 100 },
    { ContactsTreeItem::SingleUserItem, "user", 99 },
    { ContactsTreeItem::LessonItem, "lesson", 0 },
    { ContactsTreeItem::PublicCourseItemA, "pubA", 100 },
    { ContactsTreeItem::PublicCourseItemC, "pubC", 100 },
    { ContactsTreeItem::PublicCourseItemB, "pubB", 100 },
    { ContactsTreeItem::RecentChatItem, "chat", 1 },
};

// Null for a type without a tag. parseRow can skip that check because its type came out of this
// same table.
const Tag *tagEntry(int type)
{
    for (const Tag &tag : Tags) {
        if (tag.type == type)
            return &tag;
    }
    return nullptr;
}

QString quoted(const QString &name)
{
    // The characters that end an unquoted name in parseName, plus the quote itself. Keep the two
    // sets in step: a stop character missing here would cut the name short when the dump is read
    // back. Ann stays bare, while Class 1 is quoted for its blank.
    static const QString special = QStringLiteral(" []\"*!~#%^@");
    for (QChar c : name) {
        if (special.contains(c))
            return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\\\""))
                    + QLatin1Char('"');
    }
    return name;
}

// The tree item behind a row of the tree or of a proxy chain over it.
const ContactsTreeItem *treeItem(QModelIndex index)
{
    // Peels off one proxy per turn. An invalid index has no model, so it ends the loop and gives
    // null below.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
        index = proxy->mapToSource(index);
    // The internal pointer is a ContactsTreeItem only in the contacts model itself, so the model
    // is checked before the cast.
    if (!qobject_cast<const ContactsTreeModel *>(index.model()))
        return nullptr;
    return static_cast<const ContactsTreeItem *>(index.internalPointer());
}

// Appends one token per row to out, calling itself for the children. The order of the parts
// matters, since parseRow wants name, then value, then marks, then brackets: a checked class with
// id 401 gives cluster:"Class 1"#401.0*.
void dumpRows(const QAbstractItemModel *model, const QModelIndex &parent, int options,
              QStringList &out)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        QString token = tagOf(index.data(ContactsTreeModel::ItemTypeRole).toInt());
        const QString name = index.data(ContactsTreeModel::NameRole).toString();
        if (!name.isEmpty())
            token += QLatin1Char(':') + quoted(name);
        if (options & WithValues) {
            const auto value
                    = index.data(ContactsTreeModel::ClusterIdRole).value<OrvEngine::ClusterID>();
            token += QStringLiteral("#%1.%2").arg(value.id).arg(value.type);
        }
        const int checkState = index.data(Qt::CheckStateRole).toInt();
        if (checkState == Qt::Checked)
            token += QLatin1Char('*');
        if (options & WithStates) {
            // The repeat and latest-chat flags are read from the item, not through a role. Without
            // a contacts model underneath, item is null and those marks are left out.
            const ContactsTreeItem *item = treeItem(index);
            if (checkState == Qt::PartiallyChecked)
                token += QLatin1Char('%');
            if (item && item->isReapet())
                token += QLatin1Char('^');
            if (item && item->isLatestChat())
                token += QLatin1Char('@');
        }
        // Force-disabled wins, so a row that is also not enabled shows "!" alone.
        if (index.data(ContactsTreeModel::ForceDisableRole).toBool())
            token += QLatin1Char('!');
        else if (!index.data(ContactsTreeModel::EnabledRole).toBool())
            token += QLatin1Char('~');
        // A row without children gets no brackets at all; the parser takes both "friends" and
        // "friends[]".
        if (model->hasChildren(index)) {
            QStringList children;
            dumpRows(model, index, options, children);
            token += QLatin1Char('[') + children.join(QLatin1Char(' ')) + QLatin1Char(']');
        }
        out << token;
    }
}

// Recursive descent over one string: parseList and parseRow call each other and share m_pos. The
// first failure returns false all the way up, and items created before it stay in the tree.
class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
    { }

    bool parseList(ContactsTreeItem *parent)
    {
        skipBlanks();
        if (!take(QLatin1Char('[')))
            return fail("expected [");
        for (;;) {
            skipBlanks();
            if (take(QLatin1Char(']')))
                return true;
            if (atEnd())
                return fail("missing ]");
            // Cannot loop forever: a row either consumes at least its tag or fails.
            if (!parseRow(parent))
                return false;
        }
    }

    QString error() const { return m_error; }
    bool atEnd() const { return m_pos >= m_text.size(); }
    void skipBlanks()
    {
        while (!atEnd() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

private:
    bool parseRow(ContactsTreeItem *parent)
    {
        QString tag;
        // A stray character gives an empty tag, which is refused as unknown. The reported position
        // lies behind the tag, so "[foo]" fails at 4.
        while (!atEnd() && (m_text.at(m_pos).isLetter()))
            tag += m_text.at(m_pos++);
        const int type = typeOfTag(tag);
        if (type < 0)
            return fail("unknown tag");
        QString name;
        if (take(QLatin1Char(':')))
            name = parseName();
        const Tag *entry = tagEntry(type);
        // A group's id is its own type, which is how dumpGroup looks it up. Class groups are the
        // exception and draw from the counter like ordinary rows: "[class friend]" gives 1000.0
        // and 1001.1. A row with an explicit value still uses up a number.
        OrvEngine::ClusterID value
                = ContactsTreeItem::isZoomType(type) && type != ContactsTreeItem::SchoolClassZoom
                ? OrvEngine::ClusterID(quint64(type), entry->clusterType)
                : OrvEngine::ClusterID(m_nextId++, entry->clusterType);
        // "#5" replaces the id and keeps the default type, "#5.2" replaces both.
        if (take(QLatin1Char('#'))) {
            value.id = parseNumber();
            if (take(QLatin1Char('.')))
                value.type = qint32(parseNumber());
        }
        auto *item = new ContactsTreeItem(ContactsTreeItem::ItemType(type), value, parent);
        item->setName(name);
        // Marks may come in any order, but only after the value. A "#" behind a mark ends the row
        // and is then refused as the start of the next one.
        for (;;) {
            if (take(QLatin1Char('*')))
                item->setCheckState(Qt::Checked);
            else if (take(QLatin1Char('%')))
                item->setCheckState(Qt::PartiallyChecked);
            else if (take(QLatin1Char('^')))
                item->setIsRepeat(true);
            else if (take(QLatin1Char('@')))
                item->setLatestChat(true);
            else if (take(QLatin1Char('!')))
                item->setIsForceDisable(true);
            else if (take(QLatin1Char('~')))
                item->setIsEnable(false);
            else
                break;
        }
        // The bracket must touch its row. After a blank it would be read as a new row with an
        // empty tag and fail.
        if (!atEnd() && m_text.at(m_pos) == QLatin1Char('['))
            return parseList(item);
        return true;
    }

    QString parseName()
    {
        QString name;
        if (take(QLatin1Char('"'))) {
            while (!atEnd() && m_text.at(m_pos) != QLatin1Char('"')) {
                // Inside quotes a backslash makes the next character literal, so \" does not end
                // the name.
                if (m_text.at(m_pos) == QLatin1Char('\\') && m_pos + 1 < m_text.size())
                    ++m_pos;
                name += m_text.at(m_pos++);
            }
            // An unclosed quote swallows the rest of the text, which parseList then reports as a
            // missing bracket.
            take(QLatin1Char('"'));
            return name;
        }
        static const QString stop = QStringLiteral(" []*!~#%^@");
        while (!atEnd() && !stop.contains(m_text.at(m_pos)))
            name += m_text.at(m_pos++);
        return name;
    }

    quint64 parseNumber()
    {
        // Gives 0 when no digit follows; "401" builds up as 4, 40, 401.
        quint64 number = 0;
        while (!atEnd() && m_text.at(m_pos).isDigit())
            number = number * 10 + quint64(m_text.at(m_pos++).digitValue());
        return number;
    }

    // Moves on only when c is next, so callers can try one character after another.
    bool take(QChar c)
    {
        if (atEnd() || m_text.at(m_pos) != c)
            return false;
        ++m_pos;
        return true;
    }

    // Keeps the first message and returns false, so that callers can fail and return in one
    // statement.
    bool fail(const char *what)
    {
        if (m_error.isEmpty())
            m_error = QStringLiteral("%1 at %2 in \"%3\"")
                              .arg(QLatin1String(what))
                              .arg(m_pos)
                              .arg(m_text);
        return false;
    }

    QString m_text;
    int m_pos = 0;
    // Starts again at 1000 for each parser, so the same text gets the same ids every time.
    quint64 m_nextId = 1000;
    QString m_error;
};

} // namespace

QString tagOf(int type)
{
    if (const Tag *entry = tagEntry(type))
        return QLatin1String(entry->tag);
    // A type without a tag shows up as its number, which typeOfTag cannot read back.
    return QString::number(type);
}

int typeOfTag(const QString &tag)
{
    for (const Tag &entry : Tags) {
        if (tag == QLatin1String(entry.tag))
            return entry.type;
    }
    return -1;
}

// A token without a dot gets type 0, as the absent section converts to 0: "302.1" is id 302 of
// type 1, "302" is id 302 of type 0.
std::vector<OrvEngine::ClusterID> clusterIds(const QString &text)
{
    std::vector<OrvEngine::ClusterID> ids;
    for (const QString &token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        ids.emplace_back(token.section(QLatin1Char('.'), 0, 0).toULongLong(),
                         token.section(QLatin1Char('.'), 1, 1).toInt());
    }
    return ids;
}

std::vector<quint64> uids(const QString &text)
{
    std::vector<quint64> list;
    for (const QString &token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        list.push_back(token.toULongLong());
    return list;
}

OrvEngine::Sessions sessions(const QString &text)
{
    OrvEngine::Sessions list;
    for (const QString &token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        auto session = std::make_shared<OrvEngine::Session>();
        // Something must stand before the "@", since front() needs an id to return. Without "@"
        // the time is 0.
        session->clusterID = clusterIds(token.section(QLatin1Char('@'), 0, 0)).front();
        session->msgTime = token.section(QLatin1Char('@'), 1, 1).toUInt();
        list.push_back(session);
    }
    return list;
}

QString dump(const QAbstractItemModel *model, const QModelIndex &parent, int options)
{
    QStringList rows;
    dumpRows(model, parent, options, rows);
    return QLatin1Char('[') + rows.join(QLatin1Char(' ')) + QLatin1Char(']');
}

// Shows the rows below the group, not the group row itself; a group that is there but empty gives
// "[]".
QString dumpGroup(const ContactsTreeModel *model, int type, int options)
{
    const QModelIndex group = model->indexByValue(
            QModelIndex(), type,
            OrvEngine::ClusterID(quint64(type), OrvEngine::ClusterTypeContactsGroup));
    return group.isValid() ? dump(model, group, options) : QStringLiteral("(none)");
}

// Goes down one level per step and takes the first row that matches. The name is all that follows
// the first colon, unquoted, so it may hold blanks and colons but no slash. A step without a colon
// matches only a row with an empty name.
QModelIndex find(const QAbstractItemModel *model, const QString &path)
{
    QModelIndex parent;
    for (const QString &step : path.split(QLatin1Char('/'))) {
        const QString tag = step.section(QLatin1Char(':'), 0, 0);
        const QString name = step.section(QLatin1Char(':'), 1);
        QModelIndex found;
        for (int row = 0; row < model->rowCount(parent) && !found.isValid(); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (tagOf(index.data(ContactsTreeModel::ItemTypeRole).toInt()) == tag
                && index.data(ContactsTreeModel::NameRole).toString() == name)
                found = index;
        }
        if (!found.isValid())
            return QModelIndex();
        parent = found;
    }
    return parent;
}

void fill(ContactsTreeModel *model, const QString &text)
{
    auto *root = static_cast<ContactsTreeItem *>(model->root());
    // From here to the refresh the items change without any signal from the model, so indexes
    // taken earlier must not be used.
    root->removeChild();
    Parser parser(text);
    const bool parsed = parser.parseList(root);
    parser.skipBlanks();
    // qFail records the failure but does not leave this function.
    if (!parsed || !parser.atEnd())
        QTest::qFail(qPrintable(parsed ? QStringLiteral("text after the tree") : parser.error()),
                     __FILE__, __LINE__);
    // Needed after a failed parse too, because the old rows are already gone.
    model->setData(QModelIndex(), 0, ContactsTreeModel::RefreshRole);
}

} // namespace ContactsTreeText

namespace ContactsFixture {

namespace {

QJsonObject parsed(const QByteArray &json)
{
    QString error;
    const QJsonObject data = DataSetLoader::parse(json, &error);
    // A failure is recorded here, yet the caller still goes on with the returned object.
    if (!error.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("fixture: ") + error), __FILE__, __LINE__);
    return data;
}

} // namespace

void load(const QByteArray &json)
{
    DataSetLoader::load(parsed(json));
}

void add(const QByteArray &json)
{
    DataSetLoader::add(parsed(json));
}

namespace {

// With a null receiver, pending deletions of other objects are run as well.
void deleteModel()
{
    ContactsTreeModel::release();
    // release() left the model to the event loop; run its deletion now so
    // the next case starts from nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

ContactsTreeModel *freshModel(bool build)
{
    deleteModel();
    ContactsTreeModel *model = ContactsTreeModel::instance();
    // Delivers the calls queued for the model, its first build among them, without running the
    // event loop. When build is false they stay queued.
    if (build)
        QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    return model;
}

void reset()
{
    // The model goes first, so none is left standing over emptied engines.
    deleteModel();
    DataSetLoader::clear();
}

QModelIndex appendRow(ContactsTreeModel *model, const QModelIndex &parent, int type,
                      const OrvEngine::ClusterID &value, const QString &name)
{
    // Created without a parent; appendItem puts it into the tree, so that the insertion is
    // announced.
    auto *item = new ContactsTreeItem(ContactsTreeItem::ItemType(type), value);
    item->setName(name);
    return model->appendItem(item, parent);
}

void removeLastRow(ContactsTreeModel *model, const QModelIndex &parent)
{
    const int row = model->rowCount(parent) - 1;
    // An empty parent gives -1, and nothing is removed.
    if (row >= 0)
        model->removeItem(model->index(row, 0, parent));
}

} // namespace ContactsFixture
