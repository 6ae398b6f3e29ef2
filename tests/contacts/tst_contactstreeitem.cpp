/*
 * Checks single rows of the contacts tree without a model around them: which name a row shows, how
 * two rows compare, how sort() arranges children, what clone() copies and how cluster values map
 * to row kinds. The order tests build on one another. compareItem is pinned down by examples and
 * by the laws of a strict weak order, and then serves as the reference that sort() has to match.
 * The tests share process state, namely the default locale, the fixture data and a counter fed by
 * the message handler, so initTestCase sets it up and cleanup puts locale and fixture back.
 */
#include "orvtest.h"

#include "contactstreetext.h"

#include "contacts/contactstreeitem.h"

#include <QCollator>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <memory>
#include <random>

using OrvEngine::ClusterID;

namespace {

using Item = ContactsTreeItem;

// The defaults stand for "no sort number" (-1) and "no message yet" (0). The id is the same for
// rows that do not ask for another one, so rows built here differ by kind, name, number and time.
// There is no parent, so the unique_ptr is the owner.
std::unique_ptr<Item> row(Item::ItemType type, const QString &name, int sortNum = -1,
                          quint32 time = 0, quint64 id = 1)
{
    auto item = std::make_unique<Item>(type, ClusterID(id, 0));
    item->setName(name);
    item->setSortNum(sortNum);
    item->setLastMsgTime(time);
    return item;
}

// The cast is unchecked, so the list must hold ContactsTreeItem rows. Names are joined with one
// blank and are not quoted: "A school" and "C school" read as "A school C school".
QString names(const QList<AbstractTreeItem *> &items)
{
    QStringList list;
    for (AbstractTreeItem *item : items)
        list << static_cast<Item *>(item)->name();
    return list.join(QLatin1Char(' '));
}

// Names that exercise collation: case, accents, CJK, digits, blanks,
// characters the collation ignores, the empty name and duplicates.
QString randomName(std::mt19937 &random)
{
    // A char16_t array gives one UTF-16 unit per element, which is what QChar takes. A char array
    // would split the Chinese characters into bytes.
    static const char16_t pool[] = u"aAbBzZ09 -_.éÉöÖ张王李赵陈\u200B\u00ADｚ";
    // Draws 0 to 5 characters, so about one name in six is empty and duplicates are frequent among
    // the short ones.
    const int length = int(random() % 6);
    QString name;
    for (int i = 0; i < length; ++i) {
        // About one character in 30 lies outside the first Unicode plane and needs two QChars, the
        // high surrogate first: 0x20000 becomes D840 DC00. Such a name is longer in QChars than
        // the drawn length.
        if (random() % 30 == 0) {
            const uint code = 0x20000 + random() % 50;
            name += QChar(QChar::highSurrogate(code));
            name += QChar(QChar::lowSurrogate(code));
        } else {
            // The array size counts the terminating zero of the literal; subtracting 1 keeps that
            // zero out of the names.
            name += QChar(pool[random() % (sizeof(pool) / sizeof(pool[0]) - 1)]);
        }
    }
    return name;
}

// Runs on through the whole process and is not set back, so a test has to compare it with the
// value it read beforehand.
int g_fallbacks = 0;
QtMessageHandler g_previousHandler = nullptr;

// Counts the messages about disagreeing collation keys and swallows them. Other messages go on to
// the handler that was installed before, so that they are still reported as usual.
void countFallbacks(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("collation keys disagree")))
        ++g_fallbacks;
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

// Rows are built inside the test functions and are not kept between them. What the functions do
// share is the default locale, the fixture and the message handler.
class tst_ContactsTreeItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void aliasWins_data();
    void aliasWins();
    void forceDisable();
    void compareItem_data();
    void compareItem();
    void compareItemIsStrictWeakOrder();
    void schoolsAroundAnOrganisationSort();
    void keyedSortMatchesCompareItem_data();
    void keyedSortMatchesCompareItem();
    void namesCollateAsQCollator_data();
    void namesCollateAsQCollator();
    void sortStopsAtLeafRows();
    void cloneKeepsKindValueAndCheck();
    void valueToType_data();
    void valueToType();
    void kindsAndRanks();
    void valuesAndChildByValue();
};

void tst_ContactsTreeItem::initTestCase()
{
    // Before the first locale-aware comparison of the process, so that
    // QString::localeAwareCompare collates for Chinese as the client does.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Debug output of this category has to be on for its messages to reach the handler installed
    // next; with the category off, Qt would drop them and the counter would miss them.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.contacts.debug=true"));
    g_previousHandler = qInstallMessageHandler(countFallbacks);
}

// Qt Test calls this after each data row as well as after each plain test, so a locale set for one
// row does not leak into the next one.
void tst_ContactsTreeItem::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    ContactsFixture::reset();
}

// One data row per kind between the two enum values, so a kind inserted between them is covered
// without a change here. The root is added by hand after the loop.
void tst_ContactsTreeItem::aliasWins_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("clusterType");
    for (int type = Item::MyGroupsZoom; type <= Item::RecentChatItem; ++type) {
        // Friend and recent chat rows stand for single chats, whose cluster type is 1; the
        // remaining kinds are tried with type 0.
        const int clusterType = type == Item::FriendItem || type == Item::RecentChatItem ? 1 : 0;
        QTest::addRow("%s", qPrintable(ContactsTreeText::tagOf(type))) << type << clusterType;
    }
    QTest::addRow("root") << int(Item::RootItem) << 100;
}

// Four ids cover the cases: 700 has an alias, 701 an empty one, 702 none, and 703 is not in the
// fixture. Replacing the name given by setName takes a known cluster with a non-empty alias, hence
// "Alias" for 700 and "Given" for the others. The cluster's own name "Own" does not show up. One
// arg() call fills the three %1 places.
void tst_ContactsTreeItem::aliasWins()
{
    QFETCH(int, type);
    QFETCH(int, clusterType);
    ContactsFixture::load(QStringLiteral(R"({"currentUser": {"uid": 100},
        "clusters": [{"id": 700, "type": %1, "name": "Own", "alias": "Alias"},
                     {"id": 701, "type": %1, "name": "Own", "alias": ""},
                     {"id": 702, "type": %1, "name": "Own"}]})")
                                  .arg(clusterType)
                                  .toUtf8());
    const auto kind = Item::ItemType(type);
    for (quint64 id : { 700, 701, 702, 703 }) {
        Item item(kind, ClusterID(id, clusterType));
        item.setName(QStringLiteral("Given"));
        QCOMPARE(item.name(), id == 700 ? QStringLiteral("Alias") : QStringLiteral("Given"));
    }
}

// Forcing a row off stops both its enabled state and its presses.
void tst_ContactsTreeItem::forceDisable()
{
    Item item(Item::FriendItem, ClusterID(1, 1));
    QVERIFY(item.isEnable() && item.isProcessPressEvent());
    item.setIsForceDisable(true);
    QVERIFY(item.isForceDisable());
    QVERIFY(!item.isEnable());
    QVERIFY(!item.isProcessPressEvent());
    // Presses can be switched back on by themselves while the forced disabling still holds; a
    // disabled row may thus still react to a click.
    item.setForceProcessPressEvent(true);
    QVERIFY(item.isProcessPressEvent());
    item.setIsForceDisable(false);
    QVERIFY(!item.isForceDisable());
    QVERIFY(item.isEnable());
}

// A row describes two items and the expected answer in both directions. Both answers false means
// that neither goes first, which a stable sort turns into "keep the order they had". A sort number
// of -1 means none.
void tst_ContactsTreeItem::compareItem_data()
{
    QTest::addColumn<int>("typeA");
    QTest::addColumn<QString>("nameA");
    QTest::addColumn<int>("sortA");
    QTest::addColumn<uint>("timeA");
    QTest::addColumn<int>("typeB");
    QTest::addColumn<QString>("nameB");
    QTest::addColumn<int>("sortB");
    QTest::addColumn<uint>("timeB");
    QTest::addColumn<bool>("aFirst");
    QTest::addColumn<bool>("bFirst");

    const int chat = Item::RecentChatItem;
    const int frnd = Item::FriendItem;
    QTest::newRow("recent chats: newer first, names ignored")
            << chat << "a" << -1 << 10u << chat << "b" << -1 << 20u << false << true;
    QTest::newRow("recent chats: sort numbers ignored")
            << chat << "a" << 1 << 20u << chat << "a" << 0 << 10u << true << false;
    QTest::newRow("recent chats of one time are equal")
            << chat << "a" << -1 << 10u << chat << "b" << -1 << 10u << false << false;
    // The number is looked at before the name: "z" without a number goes ahead of "a" with number
    // 3.
    QTest::newRow("no sort number before a sort number")
            << frnd << "z" << -1 << 0u << frnd << "a" << 3 << 0u << true << false;
    QTest::newRow("sort numbers") << frnd << "a" << 5 << 0u << frnd << "b" << 3 << 0u << false
                                  << true;
    // Names do not break a tie between equal sort numbers, although "a" and "b" would give an
    // order.
    QTest::newRow("equal sort numbers are equal")
            << frnd << "a" << 3 << 0u << frnd << "b" << 3 << 0u << false << false;
    // Wang comes before zhang. By code point it would be the other way round, 张 being U+5F20 and 王
    // U+738B, so this row fails if names are compared without the Chinese locale.
    QTest::newRow("names, locale-aware: pinyin order")
            << frnd << "王" << -1 << 0u << frnd << "张" << -1 << 0u << true << false;
    // By code point "C" (0x43) would precede "b" (0x62); collation looks at the letter before its
    // case.
    QTest::newRow("names, locale-aware: case is not first")
            << frnd << "b" << -1 << 0u << frnd << "C" << -1 << 0u << true << false;
    QTest::newRow("kinds by rank") << int(Item::NewFriendsZoom) << "" << -1 << 0u
                                   << int(Item::RecentChatsZoom) << "" << -1 << 0u << true << false;
    QTest::newRow("rank before name") << int(Item::SchoolEmployeeItem) << "z" << -1 << 0u << frnd
                                      << "a" << -1 << 0u << true << false;
    QTest::newRow("recent chats before my groups")
            << int(Item::MyGroupsZoom) << "" << -1 << 0u << int(Item::RecentChatsZoom) << "" << -1
            << 0u << false << true;
    QTest::newRow("my friends before single users")
            << int(Item::SingleUsersZoom) << "" << -1 << 0u << int(Item::MyFriendsZoom) << "" << -1
            << 0u << false << true;
    QTest::newRow("organisations before schools, whatever the names")
            << int(Item::SchoolZoom) << "A" << -1 << 0u << int(Item::CompanyZoom) << "Z" << -1 << 0u
            << false << true;
    // The kind's rank is settled before the sort number: the class group has 0 and the department
    // 9, yet the department goes first.
    QTest::newRow("departments before class groups, whatever the sort numbers")
            << int(Item::SchoolClassZoom) << "A" << 0 << 0u << int(Item::SchoolDeptZoom) << "Z" << 9
            << 0u << false << true;
    QTest::newRow("organisation departments before class groups")
            << int(Item::CompanyDeptZoom) << "Z" << -1 << 0u << int(Item::SchoolClassZoom) << "A"
            << -1 << 0u << true << false;
}

// Compares in both directions, since a single call cannot tell "b goes first" from "equal".
void tst_ContactsTreeItem::compareItem()
{
    QFETCH(int, typeA);
    QFETCH(QString, nameA);
    QFETCH(int, sortA);
    QFETCH(uint, timeA);
    QFETCH(int, typeB);
    QFETCH(QString, nameB);
    QFETCH(int, sortB);
    QFETCH(uint, timeB);
    QFETCH(bool, aFirst);
    QFETCH(bool, bFirst);
    const auto a = row(Item::ItemType(typeA), nameA, sortA, timeA);
    const auto b = row(Item::ItemType(typeB), nameB, sortB, timeB);
    QCOMPARE(Item::compareItem(a.get(), b.get()), aFirst);
    QCOMPARE(Item::compareItem(b.get(), a.get()), bFirst);
}

// The standard sorting algorithms have undefined behaviour with a comparison that is not a strict
// weak order. Mixing kinds, sort numbers and names is where a chain of criteria breaks most
// easily, for example when one criterion applies to some pairs and not to others.
void tst_ContactsTreeItem::compareItemIsStrictWeakOrder()
{
    // Kinds that share ranks, as group rows and people under one parent do.
    const Item::ItemType kinds[]
            = { Item::MyGroupsZoom,    Item::RecentChatsZoom, Item::MyFriendsZoom,
                Item::SingleUsersZoom, Item::CompanyZoom,     Item::SchoolZoom,
                Item::CompanyDeptZoom, Item::SchoolDeptZoom,  Item::SchoolClassZoom,
                Item::FriendItem,      Item::RecentChatItem,  Item::ClassMemberItem };
    const QString pool[] = { QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("C"),
                             QStringLiteral("张"), QString() };
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    std::vector<std::unique_ptr<Item>> rows;
    for (int i = 0; i < 60; ++i) {
        // Sort numbers run from -1 to 1 and times from 0 to 2. So few values make ties common, and
        // the check of equivalence below needs ties to say anything.
        rows.push_back(row(kinds[random() % std::size(kinds)], pool[random() % std::size(pool)],
                           int(random() % 3) - 1, random() % 3));
    }
    const auto less = [](const std::unique_ptr<Item> &a, const std::unique_ptr<Item> &b) {
        return Item::compareItem(a.get(), b.get());
    };
    // Neither row goes before the other; they need not have the same name or kind.
    const auto equivalent
            = [&less](const auto &a, const auto &b) { return !less(a, b) && !less(b, a); };
    // The loops go through the 216000 triples of 60 rows and check in turn that no row precedes
    // itself, that two rows do not precede each other, and that both "goes before" and
    // "equivalent" carry over from a-b and b-c to a-c.
    for (const auto &a : rows) {
        QVERIFY(!less(a, a));
        for (const auto &b : rows) {
            QVERIFY(!(less(a, b) && less(b, a)));
            for (const auto &c : rows) {
                if (less(a, b) && less(b, c))
                    QVERIFY(less(a, c));
                if (equivalent(a, b) && equivalent(b, c))
                    QVERIFY(equivalent(a, c));
            }
        }
    }
}

// The organisation is put in between two schools. By name alone it would come last, after "A
// school" and "C school"; its rank moves it to the front and the names then order the schools.
void tst_ContactsTreeItem::schoolsAroundAnOrganisationSort()
{
    Item root(Item::RootItem, ClusterID());
    for (const auto &[type, name] :
         { std::pair { Item::SchoolZoom, "C school" }, std::pair { Item::CompanyZoom, "Office" },
           std::pair { Item::SchoolZoom, "A school" } }) {
        // Constructing a row with a parent adds it to that parent's children, in the order of
        // construction.
        auto *item = new Item(type, ClusterID(1, 100), &root);
        item->setName(QString::fromUtf8(name));
    }
    root.sort();
    QCOMPARE(names(root.children()), QStringLiteral("Office A school C school"));
}

void tst_ContactsTreeItem::keyedSortMatchesCompareItem_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("keysAgree");
    // Chinese is what localeAwareCompare collates with in this process; the
    // others make the keys disagree with it, and the sort must notice.
    QTest::newRow("zh_CN") << "zh_CN" << true;
    QTest::newRow("sv_SE") << "sv_SE" << false;
    QTest::newRow("C") << "C" << false;
}

// Sorts the same children twice, once with sort() and once with a stable sort by compareItem, and
// compares the resulting pointers. Rows that compare equal must therefore keep their order too,
// which makes stability part of what sort() has to deliver.
void tst_ContactsTreeItem::keyedSortMatchesCompareItem()
{
    QFETCH(QString, locale);
    QFETCH(bool, keysAgree);
    QLocale::setDefault(QLocale(locale));
    // A positive result puts 王 after 张, so the process does not collate by pinyin and keys made
    // for zh_CN could not agree with it.
    if (keysAgree && QString::localeAwareCompare(QStringLiteral("王"), QStringLiteral("张")) > 0)
        QSKIP("localeAwareCompare was fixed to another locale before this test ran");

    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        Item parent(Item::MyFriendsZoom, ClusterID(2, 100));
        // Long enough for the sort to use collation keys.
        const int count = 64 + int(random() % 300);
        // 64 to 363 children per round.
        for (int i = 0; i < count; ++i) {
            // About one row in eight is of another kind, and about one in ten gets a sort number
            // from 0 to 2, so rank and number also have a say and not just the keyed names.
            const Item::ItemType kind = random() % 8 == 0 ? Item::ClusterItem : Item::FriendItem;
            auto *item = new Item(kind, ClusterID(quint64(i), 1), &parent);
            item->setName(randomName(random));
            item->setSortNum(random() % 10 == 0 ? int(random() % 3) : -1);
        }
        // Taken before sort() runs, so both sorts start from the same order.
        QList<AbstractTreeItem *> expected = parent.children();
        std::stable_sort(expected.begin(), expected.end(), &Item::compareItem);
        const int fallbacksBefore = g_fallbacks;
        parent.sort();
        QCOMPARE(parent.children(), expected);
        // With the other locales a fallback depends on the names drawn, so there just the
        // resulting order is checked.
        if (keysAgree)
            QCOMPARE(g_fallbacks, fallbacksBefore);
    }
}

void tst_ContactsTreeItem::namesCollateAsQCollator_data()
{
    QTest::addColumn<QString>("locale");
    for (const char *locale : { "zh_CN", "zh_TW", "sv_SE", "de_DE", "ja_JP", "en_US", "C" })
        QTest::newRow(locale) << QString::fromLatin1(locale);
}

void tst_ContactsTreeItem::namesCollateAsQCollator()
{
    // Names compare in the default locale as QCollator compares them there,
    // an empty name first; the order follows the locale when it changes.
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    // QLocale() takes the default locale at this moment, so the collator has to be made after
    // setDefault().
    const QCollator collator { QLocale() };
    std::mt19937 random(5);
    // Picked pairs that differ in a single respect, such as case, a blank, a longer word, 9
    // against 10, or é written as one character and as e with a combining accent.
    QStringList names { QString(),
                        QStringLiteral("a"),
                        QStringLiteral("A"),
                        QStringLiteral("ab"),
                        QStringLiteral("a b"),
                        QStringLiteral("Zhang Wei"),
                        QStringLiteral("zhang wei"),
                        QStringLiteral("Zhang Weifang"),
                        QStringLiteral("张伟"),
                        QStringLiteral("王芳"),
                        QStringLiteral("a10"),
                        QStringLiteral("a9"),
                        QStringLiteral("é"),
                        QStringLiteral("e\u0301"),
                        QStringLiteral("ö"),
                        QStringLiteral("z") };
    for (int i = 0; i < 60; ++i)
        names << randomName(random);
    for (const QString &a : qAsConst(names)) {
        // 76 names give 5776 ordered pairs. They include each name with itself, where the expected
        // answer is false.
        for (const QString &b : qAsConst(names)) {
            // The collator is not asked when a name is empty. The empty name goes first, and two
            // empty names are equal.
            const bool expected = a.isEmpty() || b.isEmpty() ? a.isEmpty() && !b.isEmpty()
                                                             : collator.compare(a, b) < 0;
            QVERIFY2(Item::compareString(a, b) == expected,
                     qPrintable(QStringLiteral("%1 before %2").arg(a, b)));
        }
    }
}

// Builds root, group, leaf "m" with the children d and c, and gives d the children y and x. The
// leaf row is a friend that has children, which shows where the descent ends.
void tst_ContactsTreeItem::sortStopsAtLeafRows()
{
    Item root(Item::RootItem, ClusterID());
    auto *group = new Item(Item::MyFriendsZoom, ClusterID(2, 100), &root);
    auto *leaf = new Item(Item::FriendItem, ClusterID(5, 1), group);
    for (const char *name : { "d", "c" })
        (new Item(Item::FriendItem, ClusterID(6, 1), leaf))->setName(QString::fromLatin1(name));
    // Child 0 is "d", the first one added. The pointer stays with that row when sort() later moves
    // it to the second place.
    auto *inner = static_cast<Item *>(leaf->child(0));
    for (const char *name : { "y", "x" })
        (new Item(Item::FriendItem, ClusterID(7, 1), inner))->setName(QString::fromLatin1(name));
    for (const char *name : { "b", "a" })
        (new Item(Item::FriendItem, ClusterID(8, 1), group))->setName(QString::fromLatin1(name));
    leaf->setName(QStringLiteral("m"));

    root.sort();
    QCOMPARE(names(group->children()), QStringLiteral("a b m"));
    // The root and group rows go into group rows only.
    QCOMPARE(names(leaf->children()), QStringLiteral("d c"));

    // Called on a leaf row, sort() orders its direct children but does not go further down, so y
    // and x keep their order.
    leaf->sort();
    QCOMPARE(names(leaf->children()), QStringLiteral("c d"));
    QCOMPARE(names(inner->children()), QStringLiteral("y x"));
}

// The copy takes over kind, value, check state and the rows below. Name, sort number, forced
// disabling, uid and permission were set on the source and are back at their initial values in the
// copy, so a caller that needs them has to set them again.
void tst_ContactsTreeItem::cloneKeepsKindValueAndCheck()
{
    Item group(Item::SchoolDeptZoom, ClusterID(9, 100));
    group.setName(QStringLiteral("Maths"));
    group.setCheckState(Qt::Checked);
    group.setSortNum(4);
    group.setIsForceDisable(true);
    group.setUid(77);
    group.setPermission(2);
    auto *child = new Item(Item::SchoolEmployeeItem, ClusterID(77, 98), &group);
    child->setName(QStringLiteral("Ann"));

    // The copy has no parent, so whoever calls clone() must delete it.
    std::unique_ptr<Item> copy(static_cast<Item *>(group.clone()));
    QCOMPARE(copy->type(), Item::SchoolDeptZoom);
    QCOMPARE(copy->value(), ClusterID(9, 100));
    QCOMPARE(copy->checkState(), Qt::Checked);
    QVERIFY(copy->name().isEmpty());
    QCOMPARE(copy->sortNum(), -1);
    QVERIFY(copy->isEnable() && !copy->isForceDisable());
    QCOMPARE(copy->uid(), quint64(0));
    QCOMPARE(copy->permission(), 0);
    QVERIFY(!copy->parent());
    QCOMPARE(copy->childCount(), 1);
    // Children are copied along, and their parent pointer leads to the copy rather than to the
    // source group.
    QCOMPARE(static_cast<Item *>(copy->child(0))->value(), ClusterID(77, 98));
    QCOMPARE(copy->child(0)->parent(), copy.get());
}

// Types 0 and 2 are clusters, 98 and 99 the two kinds of employees. The other types tried here,
// even 100 of the group rows and 4, come out as a friend.
void tst_ContactsTreeItem::valueToType_data()
{
    QTest::addColumn<int>("clusterType");
    QTest::addColumn<int>("type");
    QTest::newRow("class") << 0 << int(Item::ClusterItem);
    QTest::newRow("group") << 2 << int(Item::ClusterItem);
    QTest::newRow("single chat") << 1 << int(Item::FriendItem);
    QTest::newRow("school staff") << 98 << int(Item::SchoolEmployeeItem);
    QTest::newRow("organisation member") << 99 << int(Item::CompanyEmployeeItem);
    QTest::newRow("group row") << 100 << int(Item::FriendItem);
    QTest::newRow("course") << 4 << int(Item::FriendItem);
}

void tst_ContactsTreeItem::valueToType()
{
    QFETCH(int, clusterType);
    QFETCH(int, type);
    QCOMPARE(int(Item::valueToType(ClusterID(5, clusterType))), type);
}

void tst_ContactsTreeItem::kindsAndRanks()
{
    // Goes past the numbers in use so that values that are no kind are tried too. Groups are the
    // kinds 1 to 11; 5, 9 and 10 among them count as leaf groups.
    for (int type = 0; type <= 256; ++type) {
        QCOMPARE(Item::isZoomType(type), type >= 1 && type <= 11);
        QCOMPARE(Item::isLeafZoomType(type), type == 5 || type == 9 || type == 10);
    }
    QCOMPARE(Item::toSortNum(Item::NewFriendsZoom), -1);
    QCOMPARE(Item::toSortNum(Item::RootItem), 0);
    QCOMPARE(Item::toSortNum(Item::SingleUserItem), 13);
    QCOMPARE(Item::toSortNum(Item::PublicCourseItemC), 11);
    // A number that is no kind gets rank 0, the same as the root.
    QCOMPARE(Item::toSortNum(42), 0);

    // The default permission is shared by the whole process, so it is set back to 0 for the tests
    // that follow.
    Item::setDefaultPermission(3);
    QCOMPARE(Item::defaultPermission(), 3);
    Item::setDefaultPermission(0);
}

// Both children have the id 5 and differ in cluster type. childByValue compares the two parts, so
// (5, 2) and (5, 0) find different rows and (5, 1) finds none.
void tst_ContactsTreeItem::valuesAndChildByValue()
{
    Item group(Item::MyGroupsZoom, ClusterID(1, 100));
    auto *a = new Item(Item::ClusterItem, ClusterID(5, 0), &group);
    auto *b = new Item(Item::ClusterItem, ClusterID(5, 2), &group);
    QCOMPARE(group.values(), (QList<ClusterID> { ClusterID(5, 0), ClusterID(5, 2) }));
    QCOMPARE(group.childByValue(ClusterID(5, 2)), b);
    QCOMPARE(group.childByValue(ClusterID(5, 0)), a);
    QCOMPARE(group.childByValue(ClusterID(5, 1)), nullptr);
    QCOMPARE(a->toString(), ClusterID(5, 0).toString());
    // Deleting a row also takes it out of its parent: the value list shrinks and b moves from row
    // 1 to row 0.
    delete a;
    QCOMPARE(group.values(), QList<ClusterID> { ClusterID(5, 2) });
    QCOMPARE(b->row(), 0);
}

ORV_TEST_MAIN(tst_ContactsTreeItem)
#include "tst_contactstreeitem.moc"
