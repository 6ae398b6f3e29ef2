/*
 * Writes search records and their trees as text and reads such text back. Writing goes from dump
 * through dumpChildren to nodeText; reading splits the text with Tokens, and readChildren builds
 * nodes from what readRecord returns. Both directions share the tables of tags, match words and
 * text fields, so a new entry there is written and read alike. Malformed words only cause a
 * warning, and reading goes on.
 */
#include "searchtreetext.h"

#include "datasetloader.h"
#include "searchdatabaseprocess.h"

#include <QStringList>
#include <QtTest>

namespace SearchTreeText {

namespace {

// The position in this list is the node type's number, in both directions: type 5 is written
// "friend", and "friend" is read as type 5. The order must therefore follow
// Record::SearchNodeType.
const char *const Tags[]
        = { "root",  "friends",   "classes", "school",    "assistants", "friend", "cluster",
            "staff", "assistant", "network", "netFriend", "netClass",   "netOpen" };

// Ties a match flag to its word and to the accessors of its positions, so that fieldsText and
// applyField need no case per flag.
struct Bit
{
    Record::SearchType bit;
    const char *word;
    QString (Record::*positions)() const;
    void (Record::*setPositions)(const QString &);
};

// Flags are written in this order. "name" and "mname" share one position text, as do "alias" and
// "malias", so a record with both flags of a pair shows the same positions twice.
const Bit Bits[] = {
    { Record::SearchUserName, "name", &Record::getSearchUserNamePostionString,
      &Record::setSearchUserNamePostionString },
    { Record::SearchTelephone, "tel", &Record::getSearchTelephonePostionString,
      &Record::setSearchTelephonePostionString },
    { Record::SearchAliasName, "alias", &Record::getSearchAliasNamePostionString,
      &Record::setSearchAliasNamePostionString },
    { Record::SearchMemberUserName, "mname", &Record::getSearchUserNamePostionString,
      &Record::setSearchUserNamePostionString },
    { Record::SearchMemberAliasName, "malias", &Record::getSearchAliasNamePostionString,
      &Record::setSearchAliasNamePostionString },
    { Record::SearchClusterID, "cid", &Record::getSearchClusterIDPostionString,
      &Record::setSearchClusterIDPostionString },
    { Record::SearchCourseName, "course", &Record::getSearchCourseNamePostionString,
      &Record::setSearchCourseNamePostionString },
    { Record::SearchEmployeeName, "staff", &Record::getSearchEmployeePostion,
      &Record::setSearchEmployeePostion },
    { Record::SearchEmail, "email", &Record::getSearchEmailPostionString,
      &Record::setSearchEmailPostionString },
    { Record::SearchClusterAliasName, "calias", &Record::getSearchClusterAliasNamePostionString,
      &Record::setSearchClusterAliasNamePostionString },
};

struct TextField
{
    const char *word;
    QString (Record::*get)() const;
    void (Record::*set)(const QString &);
};

// Some words, such as "course" and "email", are match words as well; the "=" after them tells the
// two apart.
const TextField TextFields[] = {
    { "user", &Record::getSrcUserName, &Record::setSrcUserName },
    { "alias", &Record::getSrcAliasName, &Record::setSrcAliasName },
    { "tel", &Record::getSrcUserTelephone, &Record::setSrcUserTelephone },
    { "email", &Record::getSrcUserEmail, &Record::setSrcUserEmail },
    { "course", &Record::getSrcCourseName, &Record::setSrcCourseName },
    { "calias", &Record::getSrcCourseAliasName, &Record::setSrcCourseAliasName },
};

// Quotes only texts holding a character the format uses itself: Ann stays bare, Ann Lee becomes
// "Ann Lee". A quote inside the text gets a backslash, which Tokens::next takes off again.
QString quoted(const QString &text)
{
    static const QString special = QStringLiteral(" []{}\"#:@=");
    for (QChar c : text) {
        if (special.contains(c))
            return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QLatin1String("\\\""))
                    + QLatin1Char('"');
    }
    return text;
}

// A member key with uid 301 and class 40123 gives "#301/40123"; other valid keys are written as
// unsigned numbers. An invalid key adds nothing, not even the "#".
QString keyText(const QVariant &key)
{
    if (!key.isValid())
        return QString();
    if (key.userType() == qMetaTypeId<OrvEngine::ClusterMemberKey>()) {
        const auto member = key.value<OrvEngine::ClusterMemberKey>();
        return QStringLiteral("#%1/%2").arg(member.uid).arg(member.clusterId);
    }
    return QLatin1Char('#') + QString::number(key.toULongLong());
}

// Zero ids, empty texts and unset flags are left out, so a record with none of them gives an empty
// string and nodeText drops the braces.
QString fieldsText(const Record &record)
{
    QStringList fields;
    if (record.getSrcClusterID())
        fields << QStringLiteral("cid=%1").arg(record.getSrcClusterID());
    if (record.getSrcEmployeeSid())
        fields << QStringLiteral("sid=%1").arg(record.getSrcEmployeeSid());
    if (record.getSrcEmployeeUid())
        fields << QStringLiteral("uid=%1").arg(record.getSrcEmployeeUid());
    for (const TextField &field : TextFields) {
        const QString value = (record.*field.get)();
        if (!value.isEmpty())
            fields << QLatin1String(field.word) + QLatin1Char('=') + quoted(value);
    }
    if (!record.getSrcDepartmentNames().isEmpty())
        fields << QStringLiteral("depts=") + quoted(record.getSrcDepartmentNames().join(';'));
    for (const Bit &bit : Bits) {
        if (!record.testSearchType(bit.bit))
            continue;
        // A flag without positions is still a match and shows as its bare word, for example "name"
        // rather than "name@0,2".
        const QString positions = (record.*bit.positions)();
        fields << (positions.isEmpty() ? QString::fromLatin1(bit.word)
                                       : QLatin1String(bit.word) + QLatin1Char('@') + positions);
    }
    return fields.join(QLatin1Char(' '));
}

QString nodeText(const Record &record, bool withFields)
{
    const int type = record.getCurrentNodeType();
    // A type outside the table is written as "kind" and its number, which tagType can read back.
    QString text = type >= 0 && type < int(sizeof(Tags) / sizeof(*Tags))
            ? QString::fromLatin1(Tags[type])
            : QStringLiteral("kind%1").arg(type);
    text += keyText(record.getKeyValue());
    if (!record.getCurrentDisplayName().isEmpty())
        text += QLatin1Char(':') + quoted(record.getCurrentDisplayName());
    if (withFields) {
        const QString fields = fieldsText(record);
        if (!fields.isEmpty())
            text += QLatin1Char('{') + fields + QLatin1Char('}');
    }
    return text;
}

// Writes what is below node, not node itself, depth first and in child order. A child without
// children gets no brackets.
void dumpChildren(const Node *node, bool withFields, QStringList &out)
{
    for (const Node *child : node->getChilds()) {
        QString text = nodeText(child->getDataReference(), withFields);
        if (child->getChildCount() > 0) {
            QStringList inner;
            dumpChildren(child, withFields, inner);
            text += QLatin1Char('[') + inner.join(QLatin1Char(' ')) + QLatin1Char(']');
        }
        out << text;
    }
}

// Splits text into brackets, braces and words; a quoted part belongs to its
// word and loses its quotes.
class Tokens
{
public:
    explicit Tokens(const QString &text)
        : m_text(text)
    { }

    // Returns an empty string at the end of the text, which atEnd and the reading loops rely on to
    // stop.
    QString next()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
        if (m_at >= m_text.size())
            return QString();
        const QChar c = m_text.at(m_at);
        if (c == '[' || c == ']' || c == '{' || c == '}') {
            // A bracket or brace is a token of its own even when it touches a word:
            // "school[friend" gives "school", "[" and "friend".
            ++m_at;
            return c;
        }
        QString word;
        while (m_at < m_text.size()) {
            const QChar d = m_text.at(m_at);
            if (d.isSpace() || d == '[' || d == ']' || d == '{' || d == '}')
                break;
            // Quotes may open in the middle of a word: friend#201:"Ann Lee" is one token,
            // friend#201:Ann Lee. Blanks and brackets between them do not end it.
            if (d == '"') {
                ++m_at;
                while (m_at < m_text.size() && m_text.at(m_at) != '"') {
                    if (m_text.at(m_at) == '\\' && m_at + 1 < m_text.size())
                        ++m_at;
                    word += m_text.at(m_at++);
                }
                // Steps over the closing quote. If that is missing, m_at ends one past the text,
                // which the >= test above still takes as the end.
                ++m_at;
                continue;
            }
            word += d;
            ++m_at;
        }
        return word;
    }
    // Reads a token and puts the position back, so the same token comes again from next.
    QString peek()
    {
        const int at = m_at;
        const QString token = next();
        m_at = at;
        return token;
    }
    bool atEnd() { return peek().isEmpty(); }

private:
    QString m_text;
    int m_at = 0;
};

int tagType(const QString &tag)
{
    for (int i = 0; i < int(sizeof(Tags) / sizeof(*Tags)); ++i) {
        if (tag == QLatin1String(Tags[i]))
            return i;
    }
    // "kind42" gives 42. Other unknown tags warn and count as type 0, the first tag.
    if (tag.startsWith(QLatin1String("kind")))
        return tag.mid(4).toInt();
    qWarning() << "unknown search node tag" << tag;
    return 0;
}

// Words were unquoted by the tokens, so a name may hold "#" or ":" only
// after the first ":".
Record headOf(const QString &word)
{
    // "friend#201:Ann" gives type 5, key 201 and the name Ann. The "#" is looked for only before
    // the first ":", so one inside a name does not start a key. Key and name may both be missing.
    Record record;
    const int colon = word.indexOf(QLatin1Char(':'));
    const QString head = colon < 0 ? word : word.left(colon);
    const int hash = head.indexOf(QLatin1Char('#'));
    record.setCurrentNodeType(Record::SearchNodeType(tagType(hash < 0 ? head : head.left(hash))));
    if (hash >= 0) {
        const QString key = head.mid(hash + 1);
        const int slash = key.indexOf(QLatin1Char('/'));
        // A slash marks a member key, stored as ClusterMemberKey because keyText chooses its form
        // by the variant's type.
        if (slash >= 0)
            record.setKeyValue(QVariant::fromValue(OrvEngine::ClusterMemberKey(
                    key.left(slash).toULongLong(), key.mid(slash + 1).toULongLong())));
        else
            record.setKeyValue(QVariant::fromValue(key.toULongLong()));
    }
    if (colon >= 0)
        record.setCurrentDisplayName(word.mid(colon + 1));
    return record;
}

void applyField(Record &record, const QString &word)
{
    // "course=Maths" sets the text, "course@0,2" the match flag and its positions. Only the first
    // "=" splits, so a value may hold more of them.
    const int equals = word.indexOf(QLatin1Char('='));
    if (equals >= 0) {
        const QString name = word.left(equals);
        const QString value = word.mid(equals + 1);
        if (name == QLatin1String("cid"))
            record.setSrcClusterID(value.toULongLong());
        else if (name == QLatin1String("sid"))
            record.setSrcEmployeeSid(value.toULongLong());
        else if (name == QLatin1String("uid"))
            record.setSrcEmployeeUid(value.toULongLong());
        else if (name == QLatin1String("depts"))
            record.setSrcDepartmentNames(value.split(QLatin1Char(';')));
        else {
            for (const TextField &field : TextFields) {
                if (name == QLatin1String(field.word)) {
                    (record.*field.set)(value);
                    return;
                }
            }
            qWarning() << "unknown search record field" << name;
        }
        return;
    }
    const int at = word.indexOf(QLatin1Char('@'));
    const QString name = at < 0 ? word : word.left(at);
    for (const Bit &bit : Bits) {
        if (name == QLatin1String(bit.word)) {
            record.setSearchType(bit.bit);
            if (at >= 0)
                (record.*bit.setPositions)(word.mid(at + 1));
            return;
        }
    }
    qWarning() << "unknown search match" << name;
}

Record readRecord(Tokens &tokens)
{
    Record record = headOf(tokens.next());
    if (tokens.peek() == QLatin1String("{")) {
        tokens.next();
        // The empty word at the end of the text also stops the loop, so a missing "}" cannot make
        // it run for ever.
        for (QString word = tokens.next(); !word.isEmpty() && word != QLatin1String("}");
             word = tokens.next())
            applyField(record, word);
    }
    return record;
}

// Stops in front of a "]" without taking it; the caller that read the "[" takes it after the
// recursion.
void readChildren(Tokens &tokens, Node *parent)
{
    while (!tokens.atEnd() && tokens.peek() != QLatin1String("]")) {
        Node *node = new Node(readRecord(tokens));
        parent->addNode(node);
        if (tokens.peek() == QLatin1String("[")) {
            tokens.next();
            readChildren(tokens, node);
            tokens.next();
        }
    }
}

} // namespace

QString dump(const Node *node, int options)
{
    if (!node)
        return QStringLiteral("(null)");
    // An existing node without children gives "[]", which keeps it apart from the "(null)" of a
    // null pointer.
    QStringList out;
    dumpChildren(node, options & WithFields, out);
    return QLatin1Char('[') + out.join(QLatin1Char(' ')) + QLatin1Char(']');
}

QString describe(const Record &record)
{
    return nodeText(record, true);
}

QString label(const Record &record)
{
    return nodeText(record, false);
}

QVector<Record> records(const QString &text)
{
    QVector<Record> list;
    Tokens tokens(text);
    while (!tokens.atEnd())
        list.append(readRecord(tokens));
    return list;
}

Record record(const QString &text)
{
    // Only the first record is read and later text is ignored. Empty text warns about its tag and
    // gives a record of type 0.
    Tokens tokens(text);
    return readRecord(tokens);
}

Node *fill(const QString &text)
{
    Node *root = new Node;
    Tokens tokens(text);
    // The first token is used up even when it is not "[", so after the warning reading starts at
    // the second one. The new root goes to the caller, and nothing here keeps it.
    if (tokens.next() != QLatin1String("["))
        qWarning() << "a search tree starts with [" << text;
    readChildren(tokens, root);
    return root;
}

} // namespace SearchTreeText

namespace SearchFixture {

void reset()
{
    // The search engine instance is shared, so scripted results, recorded calls and a changed page
    // size would otherwise carry over into the next test.
    auto *engine = SearchDataBaseProcess::getInstance();
    engine->clearScriptedResults();
    engine->clearCalls();
    engine->setPageSize(SearchDataBaseProcess::DefaultPageSize);
    DataSetLoader::clear();
}

} // namespace SearchFixture
