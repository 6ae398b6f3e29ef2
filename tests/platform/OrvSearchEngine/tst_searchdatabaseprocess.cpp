#include "orvtest.h"

#include <QRegularExpression>

#include "searchtreetext.h"

#include "contactsengine.h"
#include "datasetloader.h"
#include "schoolchartmanager.h"
#include "schoolgenerator.h"
#include "searchdatabaseprocess.h"

#include <QJsonDocument>

using OrvEngine::OrvSearchInfoData;
using Records = SearchDataBaseProcess::Records;

namespace {

// The user 100 with friends, a class, a group, a dissolved class, a course
// assistant and two schools. Bob hid his telephone; Dan's account is
// cancelled; Eve is not a friend.
const char FixtureJson[] = R"({
    "currentUser": {"uid": 100, "nickname": "Me"},
    "users": [
        {"uid": 100, "nickname": "Me", "telephone": "86-13800000100"},
        {"uid": 201, "nickname": "Ann Lee", "telephone": "86-13800000201"},
        {"uid": 202, "nickname": "Bob", "telephone": "86-13912345678",
         "telephoneSearchBlocked": true},
        {"uid": 203, "nickname": "Cid", "displayName": "Cid Real", "telephone": "13700000203"},
        {"uid": 204, "nickname": "Dan", "telephone": "86-13600000204", "cancelled": true},
        {"uid": 205, "nickname": "Eve ANNE"},
        {"uid": 207, "nickname": "Élodie SStraße 张伟"}
    ],
    "friends": [
        {"cluster": 301, "uid": 201, "alias": "Annie"},
        {"cluster": 302, "uid": 202},
        {"cluster": 304, "uid": 204},
        {"cluster": 305, "uid": 205, "friendly": false},
        {"cluster": 307, "uid": 207}
    ],
    "clusters": [
        {"id": 7, "type": 0, "name": "Maths 7", "alias": "My maths",
         "members": [100, {"uid": 201, "nickname": "Annie L"}, 203, {"uid": 205, "valid": false}]},
        {"id": 12345, "type": 2, "name": "Chess club",
         "members": [100, 202, {"uid": 205, "nickname": ""}]},
        {"id": 8, "type": 0, "name": "Old maths", "alive": false, "members": [100, 201]},
        {"id": 900, "type": 4, "name": "Maths assistant"}
    ],
    "schoolChart": {"schools": [
        {"id": 2, "name": "Second",
         "employees": [{"uid": 203, "name": "Cid Real", "telephone": "86-13700000203"}],
         "departments": [
            {"id": 21, "name": "Science", "sort": 2,
             "employees": [{"uid": 206, "name": "Ann Staff"}]},
            {"id": 22, "name": "Arts", "sort": 1,
             "employees": [{"uid": 206, "name": "Ann Staff"},
                           {"uid": 202, "name": "Bob", "telephone": "86-13912345678"}]}]},
        {"id": 1, "name": "First",
         "employees": [{"uid": 201, "name": "Ann Lee", "telephone": "86-13800000201"}]}
    ]}
})";

void loadFixture(const QByteArray &json = FixtureJson)
{
    QString error;
    const QJsonObject data = DataSetLoader::parse(json, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    DataSetLoader::load(data);
}

QString described(const Records &records)
{
    QStringList out;
    for (const OrvSearchInfoData &record : records)
        out << SearchTreeText::describe(record);
    return out.join(QLatin1Char(' '));
}

QString friendsOf(const QString &text)
{
    Records records;
    SearchDataBaseProcess::getInstance()->getFriendCount(text, records);
    return described(records);
}

} // namespace

class tst_SearchDataBaseProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { loadFixture(); }
    void cleanup() { SearchFixture::reset(); }

    void recordKeysAndResults();
    void recordCopiesAreIndependent();
    void friends_data();
    void friends();
    void classSearch_data();
    void classSearch();
    void classNamesAreClassRecordsOnly();
    void classSearchPages();
    void staff_data();
    void staff();
    void staffPages();
    void assistants();
    void courseMembers_data();
    void courseMembers();
    void emptyTextFindsNothing();
    void engineSignalsRefreshTheIndex();
    void loadingAnotherDataSetRefreshesTheIndex();
    void typingOnGivesWhatAFreshSearchGives();
    void announcedChangesGiveWhatAFreshIndexGives();
    void scriptedResults();
    void departmentLoopsAreLeftOut_data();
    void departmentLoopsAreLeftOut();
};

void tst_SearchDataBaseProcess::recordKeysAndResults()
{
    OrvSearchInfoData record;
    QCOMPARE(record.getCurrentNodeType(), OrvSearchInfoData::RootNode);
    QVERIFY(!record.getKeyValue().isValid());
    QVERIFY(record.isKeyTypeUID());

    record.setKeyValue(QVariant::fromValue(quint64(42)));
    QVERIFY(record.isKeyTypeUID());
    QCOMPARE(record.getKeyValue().toULongLong(), quint64(42));
    record.setKeyValue(QVariant::fromValue(OrvEngine::ClusterMemberKey(201, 7)));
    QVERIFY(!record.isKeyTypeUID());
    QCOMPARE(record.getKeyValue().value<OrvEngine::ClusterMemberKey>(),
             OrvEngine::ClusterMemberKey(201, 7));

    record.setSrcAliasName(QStringLiteral("Annie"));
    record.setSrcClusterID(7);
    record.setSearchType(OrvSearchInfoData::SearchMemberAliasName);
    record.setSearchType(OrvSearchInfoData::SearchClusterID);
    QString value = QStringLiteral("unchanged");
    QVERIFY(!record.getResultValue(OrvSearchInfoData::SearchUserName, value));
    QCOMPARE(value, QStringLiteral("unchanged"));
    QVERIFY(record.getResultValue(OrvSearchInfoData::SearchMemberAliasName, value));
    QCOMPARE(value, QStringLiteral("Annie"));
    QVERIFY(record.getResultValue(OrvSearchInfoData::SearchClusterID, value));
    QCOMPARE(value, QStringLiteral("7"));
    record.setSearchType(OrvSearchInfoData::SearchClusterID, false);
    QCOMPARE(record.getSearchTypes(), int(OrvSearchInfoData::SearchMemberAliasName));
}

void tst_SearchDataBaseProcess::recordCopiesAreIndependent()
{
    OrvSearchInfoData a;
    a.setSrcUserName(QStringLiteral("Ann"));
    OrvSearchInfoData b = a;
    b.setSrcUserName(QStringLiteral("Bob"));
    b.setCurrentNodeType(OrvSearchInfoData::FriendNode);
    QCOMPARE(a.getSrcUserName(), QStringLiteral("Ann"));
    QCOMPARE(a.getCurrentNodeType(), OrvSearchInfoData::RootNode);
    // Fresh records share nothing they could write into each other.
    OrvSearchInfoData c;
    QCOMPARE(c.getSrcUserName(), QString());
}

void tst_SearchDataBaseProcess::friends_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");

    const QString ann = QStringLiteral(
            "friend#201:Annie{cid=301 user=\"Ann Lee\" alias=Annie tel=13800000201 %1}");
    QTest::newRow("name and alias") << "ann" << ann.arg("name@0,3; alias@0,3;");
    QTest::newRow("any case") << "ANNIE" << ann.arg("alias@0,5;");
    QTest::newRow("inside the name") << "n l" << ann.arg("name@2,5;");
    QTest::newRow("telephone, not its country code") << "0000201" << ann.arg("tel@4,11;");
    QTest::newRow("country code is not searched") << "86-"
                                                  << "";
    // Bob hid his telephone: his name still finds him.
    QTest::newRow("hidden telephone") << "12345"
                                      << "";
    QTest::newRow("hidden telephone's owner by name")
            << "bob"
            << "friend#202:Bob{cid=302 user=Bob name@0,3;}";
    QTest::newRow("cancelled account's telephone") << "1360000"
                                                   << "";
    QTest::newRow("cancelled account by name") << "dan"
                                               << "friend#204:Dan{cid=304 user=Dan name@0,3;}";
    QTest::newRow("not a friend") << "eve"
                                  << "";
    QTest::newRow("folded case beyond ASCII")
            << QStringLiteral("éLODIE")
            << QStringLiteral("friend#207:\"Élodie SStraße 张伟\"{cid=307 user=\"Élodie SStraße "
                              "张伟\" name@0,6;}");
    // Letters fold one by one, as QString compares without case, so
    // positions stay those of the name.
    QTest::newRow("sharp s is one letter")
            << QStringLiteral("TRAßE")
            << QStringLiteral("friend#207:\"Élodie SStraße 张伟\"{cid=307 user=\"Élodie SStraße "
                              "张伟\" name@9,14;}");
    QTest::newRow("sharp s is not ss") << QStringLiteral("strasse") << QString();
    QTest::newRow("Han") << QStringLiteral("伟")
                         << QStringLiteral("friend#207:\"Élodie SStraße 张伟\"{cid=307 "
                                           "user=\"Élodie SStraße 张伟\" name@16,17;}");
    QTest::newRow("no such text") << "xyz"
                                  << "";
}

void tst_SearchDataBaseProcess::friends()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    Records records;
    const int count = SearchDataBaseProcess::getInstance()->getFriendCount(text, records);
    QCOMPARE(described(records), found);
    QCOMPARE(count, records.size());
}

void tst_SearchDataBaseProcess::classSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");
    QTest::addColumn<int>("classes");

    // Members are found by the name their class shows: their nickname
    // there, else their own name; the user is never a result.
    QTest::newRow("members only")
            << "ann"
            << "cluster#201/7:\"Annie L\"{cid=7 user=\"Ann Lee\" alias=\"Annie L\" course=\"Maths "
               "7\" "
               "calias=\"My maths\" malias@0,3;} "
               "cluster#205/12345:\"Eve ANNE\"{cid=12345 user=\"Eve ANNE\" course=\"Chess club\" "
               "mname@4,7;}"
            << 2;
    QTest::newRow("class by name and alias, dissolved class left out")
            << "maths"
            << "cluster#7:\"My maths\"{cid=7 course=\"Maths 7\" calias=\"My maths\" course@0,5; "
               "calias@3,8;}"
            << 1;
    QTest::newRow("class and its members in a row")
            << "a"
            << "cluster#7:\"My maths\"{cid=7 course=\"Maths 7\" calias=\"My maths\" course@1,2; "
               "calias@4,5;} "
               "cluster#201/7:\"Annie L\"{cid=7 user=\"Ann Lee\" alias=\"Annie L\" course=\"Maths "
               "7\" "
               "calias=\"My maths\" malias@0,1;} "
               "cluster#203/7:\"Cid Real\"{cid=7 user=\"Cid Real\" course=\"Maths 7\" calias=\"My "
               "maths\" "
               "mname@6,7;} "
               "cluster#205/12345:\"Eve ANNE\"{cid=12345 user=\"Eve ANNE\" course=\"Chess club\" "
               "mname@4,5;}"
            << 2;
    QTest::newRow("class number anywhere")
            << "234"
            << "cluster#12345:\"Chess club\"{cid=12345 course=\"Chess club\" cid@1,4;}" << 1;
    QTest::newRow("number and name")
            << "7"
            << "cluster#7:\"My maths\"{cid=7 course=\"Maths 7\" calias=\"My maths\" cid@0,1; "
               "course@6,7;}"
            << 1;
    QTest::newRow("the user is not a member result") << "me"
                                                     << "" << 0;
}

void tst_SearchDataBaseProcess::classSearch()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    QFETCH(int, classes);
    auto *engine = SearchDataBaseProcess::getInstance();
    Records records;
    engine->searchUserInfo(text, records);
    QCOMPARE(described(records), found);
    QCOMPARE(engine->getCluseterCount(text), classes);
}

void tst_SearchDataBaseProcess::classNamesAreClassRecordsOnly()
{
    Records records;
    SearchDataBaseProcess::getInstance()->searchClusterNameInfo(QStringLiteral("a"), records);
    QCOMPARE(described(records),
             QStringLiteral("cluster#7:\"My maths\"{cid=7 course=\"Maths 7\" calias=\"My maths\" "
                            "course@1,2; calias@4,5;}"));
}

void tst_SearchDataBaseProcess::classSearchPages()
{
    auto *engine = SearchDataBaseProcess::getInstance();
    Records all;
    engine->searchUserInfo(QStringLiteral("a"), all);
    QCOMPARE(all.size(), 4);

    engine->setPageSize(3);
    Records first;
    engine->searchUserInfo(QStringLiteral("a"), first);
    QCOMPARE(described(first), described(all.mid(0, 3)));
    Records second;
    engine->searchUserInfo(QStringLiteral("a"), 3, second);
    QCOMPARE(described(second), described(all.mid(3)));
    Records beyond;
    engine->searchUserInfo(QStringLiteral("a"), 4, beyond);
    QVERIFY(beyond.isEmpty());
    // Pages go on where the caller's own records end.
    Records appended = first;
    engine->searchUserInfo(QStringLiteral("a"), 3, appended);
    QCOMPARE(described(appended), described(all));
}

void tst_SearchDataBaseProcess::staff_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("counts");

    // Schools in the chart's order; a member of two departments is one
    // result naming both, in the chart's order of departments.
    QTest::newRow("by name")
            << "ann"
            << "staff#206:\"Ann Staff\"{sid=2 uid=206 user=\"Ann Staff\" depts=Arts;Science "
               "staff@0,3;} "
               "staff#201:\"Ann Lee\"{sid=1 uid=201 user=\"Ann Lee\" tel=13800000201 staff@0,3;}"
            << "1:1 2:1";
    QTest::newRow("by telephone")
            << "1370000"
            << "staff#203:\"Cid Real\"{sid=2 uid=203 user=\"Cid Real\" tel=13700000203 tel@0,7;}"
            << "2:1";
    QTest::newRow("hidden telephone") << "12345"
                                      << ""
                                      << "";
}

void tst_SearchDataBaseProcess::staff()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    QFETCH(QString, counts);
    auto *engine = SearchDataBaseProcess::getInstance();
    Records records;
    engine->searchEmployeeInfo(text, records);
    QCOMPARE(described(records), found);
    Records firstPage;
    engine->searchEmployeeInfo(text, 0, firstPage);
    QCOMPARE(described(firstPage), found);

    QMap<quint64, int> perSchool;
    engine->getEmployeeCount(text, perSchool);
    QStringList countText;
    for (auto it = perSchool.constBegin(); it != perSchool.constEnd(); ++it)
        countText << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    QCOMPARE(countText.join(QLatin1Char(' ')), counts);
}

void tst_SearchDataBaseProcess::staffPages()
{
    auto *engine = SearchDataBaseProcess::getInstance();
    engine->setPageSize(1);
    const QString text = QStringLiteral("a");
    Records all;
    engine->searchEmployeeInfo(text, all);
    QCOMPARE(all.size(), 3);

    QStringList pages;
    for (int offset = 0; offset <= all.size(); ++offset) {
        Records page;
        engine->searchEmployeeInfo(text, offset, page);
        pages << described(page);
    }
    QCOMPARE(pages.mid(0, 3).join(QLatin1Char(' ')), described(all));
    QCOMPARE(pages.last(), QString());

    Records second;
    engine->searchEmployeeInfo(text, 2, 0, second);
    Records secondNext;
    engine->searchEmployeeInfo(text, 2, 1, secondNext);
    QCOMPARE(described(second + secondNext), described(all.mid(0, 2)));
    Records first;
    engine->searchEmployeeInfo(text, 1, 0, first);
    QCOMPARE(described(first), described(all.mid(2)));
    Records unknown;
    engine->searchEmployeeInfo(text, 99, 0, unknown);
    QVERIFY(unknown.isEmpty());
}

void tst_SearchDataBaseProcess::assistants()
{
    Records records;
    SearchDataBaseProcess::getInstance()->searchAssistantNameInfo(QStringLiteral("MATHS"), records);
    QCOMPARE(described(records),
             QStringLiteral("assistant#900:\"Maths assistant\"{cid=900 course=\"Maths assistant\" "
                            "course@0,5;}"));
}

void tst_SearchDataBaseProcess::courseMembers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("courseId");
    QTest::addColumn<QVector<quint64>>("uids");
    QTest::addColumn<QString>("found");

    const QString annie = QStringLiteral(
            "cluster#201/7:\"Annie L\"{cid=7 user=\"Ann Lee\" alias=\"Annie L\" course=\"Maths 7\" "
            "calias=\"My maths\" malias@0,3;}");
    QTest::newRow("among the users")
            << "ann" << quint64(7) << QVector<quint64> { 201, 203 } << annie;
    QTest::newRow("not among them") << "ann" << quint64(7) << QVector<quint64> { 203 } << "";
    QTest::newRow("no users, nobody") << "ann" << quint64(7) << QVector<quint64>() << "";
    QTest::newRow("by own name when no nickname")
            << "real" << quint64(7) << QVector<quint64> { 203 }
            << "cluster#203/7:\"Cid Real\"{cid=7 user=\"Cid Real\" course=\"Maths 7\" "
               "calias=\"My maths\" mname@4,8;}";
    QTest::newRow("left members are not found")
            << "eve" << quint64(7) << QVector<quint64> { 205 } << "";
    QTest::newRow("unknown course") << "ann" << quint64(99) << QVector<quint64> { 201 } << "";
}

void tst_SearchDataBaseProcess::courseMembers()
{
    QFETCH(QString, text);
    QFETCH(quint64, courseId);
    QFETCH(QVector<quint64>, uids);
    QFETCH(QString, found);
    Records records;
    SearchDataBaseProcess::getInstance()->searchClusterMemberInfo(text, courseId, uids, records);
    QCOMPARE(described(records), found);
}

void tst_SearchDataBaseProcess::emptyTextFindsNothing()
{
    auto *engine = SearchDataBaseProcess::getInstance();
    Records records;
    QCOMPARE(engine->getFriendCount(QString(), records), 0);
    QCOMPARE(engine->getCluseterCount(QString()), 0);
    engine->searchUserInfo(QString(), records);
    engine->searchEmployeeInfo(QString(), records);
    engine->searchEmployeeInfo(QString(), 0, records);
    engine->searchAssistantNameInfo(QString(), records);
    engine->searchClusterNameInfo(QString(), records);
    engine->searchClusterMemberInfo(QString(), 7, { 201 }, records);
    QVERIFY(records.isEmpty());
    QMap<quint64, int> counts;
    engine->getEmployeeCount(QString(), counts);
    QVERIFY(counts.isEmpty());
}

void tst_SearchDataBaseProcess::engineSignalsRefreshTheIndex()
{
    QCOMPARE(friendsOf(QStringLiteral("zed")), QString());

    auto *contacts = OrvEngine::ContactsEngine::instance();
    contacts->userInfoByUid(202)->setNickname(QStringLiteral("Zed"));
    emit contacts->updateUserInfo({ 202 });
    QCOMPARE(friendsOf(QStringLiteral("zed")),
             QStringLiteral("friend#202:Zed{cid=302 user=Zed name@0,3;}"));

    contacts->removeCluster(OrvEngine::ClusterID(302, OrvEngine::ClusterTypeUser));
    emit contacts->signalDelCluster({ OrvEngine::ClusterID(302, OrvEngine::ClusterTypeUser) });
    QCOMPARE(friendsOf(QStringLiteral("zed")), QString());
}

void tst_SearchDataBaseProcess::loadingAnotherDataSetRefreshesTheIndex()
{
    QVERIFY(!friendsOf(QStringLiteral("ann")).isEmpty());
    loadFixture(R"({"currentUser": {"uid": 100},
                    "users": [{"uid": 401, "nickname": "Joanna"}],
                    "friends": [{"cluster": 501, "uid": 401}]})");
    QCOMPARE(friendsOf(QStringLiteral("ann")),
             QStringLiteral("friend#401:Joanna{cid=501 user=Joanna name@2,5;}"));
}

namespace {

// Every record a text finds, as one string.
QString everything(const QString &text)
{
    auto *engine = SearchDataBaseProcess::getInstance();
    const int pageSize = engine->pageSize();
    engine->setPageSize(100000);
    Records friends, classes, staff, assistants;
    engine->getFriendCount(text, friends);
    engine->searchUserInfo(text, classes);
    engine->searchEmployeeInfo(text, staff);
    engine->searchAssistantNameInfo(text, assistants);
    engine->setPageSize(pageSize);
    return described(friends) + '|' + described(classes) + '|' + described(staff) + '|'
            + described(assistants) + '|' + QString::number(engine->getCluseterCount(text));
}

} // namespace

void tst_SearchDataBaseProcess::typingOnGivesWhatAFreshSearchGives()
{
    DataSetLoader::load(SchoolGenerator::generate(800, 3));
    auto *engine = SearchDataBaseProcess::getInstance();
    // Each text narrows or widens the one before it.
    const QStringList texts { "z",
                              "zh",
                              "zha",
                              "zhan",
                              "",
                              "an",
                              "AN",
                              "n",
                              "wei",
                              "13",
                              "138",
                              "1",
                              "x",
                              "xi",
                              "class 1",
                              "Grade",
                              QStringLiteral("张"),
                              QStringLiteral("张伟") };
    int found = 0;
    for (const QString &text : texts) {
        const QString typed = everything(text);
        engine->invalidate();
        QCOMPARE(typed, everything(text));
        found += typed.size() > 4 ? 1 : 0;

        // Where a name matched is where QString finds the text, ignoring
        // case, as the contacts proxy looks for it.
        Records friends;
        engine->getFriendCount(text, friends);
        for (const OrvSearchInfoData &record : qAsConst(friends)) {
            const int at = record.getSrcUserName().indexOf(text, 0, Qt::CaseInsensitive);
            QCOMPARE(record.getSearchUserNamePostionString(),
                     at < 0 ? QString() : QStringLiteral("%1,%2;").arg(at).arg(at + text.size()));
        }
    }
    QVERIFY(found > 10);
}

void tst_SearchDataBaseProcess::scriptedResults()
{
    auto *engine = SearchDataBaseProcess::getInstance();
    SearchDataBaseProcess::ScriptedResults script;
    script.friends = SearchTreeText::records(QStringLiteral("friend#1 friend#2"));
    script.friendCount = 0;
    script.userInfo = SearchTreeText::records(QStringLiteral(
            "cluster#5/7{cid=7 mname} cluster#7{cid=7 course} cluster#8{cid=8 course}"));
    script.employees = SearchTreeText::records(
            QStringLiteral("staff#1{sid=2} staff#2{sid=1} staff#3{sid=2}"));
    engine->setScriptedResults(QStringLiteral("q"), script);
    engine->setPageSize(2);
    engine->clearCalls();

    Records records;
    QCOMPARE(engine->getFriendCount(QStringLiteral("q"), records), 0);
    QCOMPARE(described(records), QStringLiteral("friend#1 friend#2"));
    QCOMPARE(engine->getCluseterCount(QStringLiteral("q")), 2);
    Records page;
    engine->searchUserInfo(QStringLiteral("q"), 2, page);
    QCOMPARE(described(page), QStringLiteral("cluster#8{cid=8 course}"));
    QMap<quint64, int> counts;
    engine->getEmployeeCount(QStringLiteral("q"), counts);
    QCOMPARE(counts, (QMap<quint64, int> { { 1, 1 }, { 2, 2 } }));
    Records ofSchool;
    engine->searchEmployeeInfo(QStringLiteral("q"), 2, 1, ofSchool);
    QCOMPARE(described(ofSchool), QStringLiteral("staff#3{sid=2}"));
    // Another text is searched for real.
    Records real;
    engine->getFriendCount(QStringLiteral("bob"), real);
    QCOMPARE(real.size(), 1);

    QCOMPARE(engine->calls(),
             (QStringList { "getFriendCount(\"q\")", "getCluseterCount(\"q\")",
                            "searchUserInfo(\"q\", 2)", "getEmployeeCount(\"q\")",
                            "searchEmployeeInfo(\"q\", 2, 1)", "getFriendCount(\"bob\")" }));
}

void tst_SearchDataBaseProcess::announcedChangesGiveWhatAFreshIndexGives()
{
    using OrvEngine::ClusterID;
    auto *contacts = OrvEngine::ContactsEngine::instance();
    const QStringList texts { "a", "zh", "class", "Grade 2", "new", "13" };
    auto all = [&texts] {
        QStringList out;
        for (const QString &text : texts)
            out << everything(text);
        return out;
    };
    // What the index made of the announcements, then what it reads afresh.
    auto same = [&all] {
        const QStringList announced = all();
        SearchDataBaseProcess::getInstance()->invalidate();
        return announced == all();
    };
    DataSetLoader::load(SchoolGenerator::generate(800, 5));
    const QStringList before = all();

    // Renamed people: a friend and a class member.
    OrvEngine::ClusterInfoPtr someClass;
    OrvEngine::ClusterInfoPtr someFriend;
    for (const OrvEngine::ClusterInfoPtr &cluster : contacts->allClusters()) {
        if (!someClass && cluster->id().type == OrvEngine::ClusterTypeClass)
            someClass = cluster;
        if (!someFriend && cluster->id().type == OrvEngine::ClusterTypeUser)
            someFriend = cluster;
    }
    QVERIFY(someClass && someFriend);
    const quint64 friendUid = someFriend->targetMember(SchoolGenerator::currentUid())->id();
    const quint64 memberUid = someClass->vaildMmembers().back()->id();
    contacts->userInfoByUid(friendUid)->setNickname(QStringLiteral("New friend name"));
    contacts->userInfoByUid(memberUid)->setDisplayName(QStringLiteral("New member name"));
    emit contacts->updateUserInfo({ friendUid, memberUid });
    QVERIFY(all() != before);
    QVERIFY(same());

    // A class renamed and given a member, a new friend, a friend who is
    // one no more, a removed class.
    someClass->setName(QStringLiteral("Renamed class"));
    emit contacts->updateClusterInfo({ someClass->id() });
    someClass->addMember(
            std::make_shared<OrvEngine::ClusterMemberInfo>(friendUid, QStringLiteral("Newcomer")));
    emit contacts->addClusterMember(someClass->id(), { friendUid });
    contacts->setUser(std::make_shared<OrvEngine::UserInfo>(990001, QStringLiteral("Newton")));
    auto chat = std::make_shared<OrvEngine::ClusterInfo>(ClusterID(990002, 1));
    chat->setFriendly(true);
    chat->setMembers(
            { std::make_shared<OrvEngine::ClusterMemberInfo>(SchoolGenerator::currentUid()),
              std::make_shared<OrvEngine::ClusterMemberInfo>(990001) });
    contacts->setCluster(chat);
    emit contacts->signalAddCluster({ chat->id() });
    someFriend->setFriendly(false);
    emit contacts->updateClusterSetting({ someFriend->id() });
    const ClusterID removed(30002, OrvEngine::ClusterTypeClass);
    QVERIFY(contacts->clusterInfoById(removed));
    contacts->removeCluster(removed);
    emit contacts->signalDelCluster({ removed });
    QVERIFY(same());

    // A replaced record keeps its place among the others.
    auto replaced = std::make_shared<OrvEngine::ClusterInfo>(*someClass);
    replaced->setName(QStringLiteral("Grade 2 replaced"));
    contacts->setCluster(replaced);
    emit contacts->updateClusterInformation({ replaced->id() });
    QVERIFY(same());

    // The school chart synced again.
    auto employee = std::make_shared<SchoolChart::EmployeeInfo>();
    employee->uid = 990003;
    employee->name = QStringLiteral("New staff");
    SchoolChartManager::instance()->addEmployee(50001, 0, employee);
    emit SchoolChartManager::instance()->syncComplete();
    QVERIFY(same());
}

void tst_SearchDataBaseProcess::departmentLoopsAreLeftOut_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("eves");

    // 5 holds 0, the top, again; then 5 holds 6, which holds 5.
    QTest::newRow("back to the top")
            << QByteArray(R"({"schoolChart":{"schools":[{"id":1,"departments":[
            {"id":5,"name":"Five","employees":[{"uid":7,"name":"Eve"}],"departments":[{"id":0}]}]}]}})")
            << 1;
    QTest::newRow("a loop of two")
            << QByteArray(R"({"schoolChart":{"schools":[{"id":1,"departments":[
            {"id":5,"name":"Five","departments":[{"id":6,"name":"Six","employees":[{"uid":7,"name":"Eve"}],
             "departments":[{"id":5}]}]}]}]}})")
            << 1;
}

void tst_SearchDataBaseProcess::departmentLoopsAreLeftOut()
{
    QFETCH(QByteArray, json);
    QFETCH(int, eves);
    DataSetLoader::load(DataSetLoader::parse(json));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("own ancestor")));
    QMap<quint64, int> counts;
    SearchDataBaseProcess::getInstance()->getEmployeeCount(QStringLiteral("Eve"), counts);
    QCOMPARE(counts.value(1), eves);
}

ORV_TEST_MAIN(tst_SearchDataBaseProcess)
#include "tst_searchdatabaseprocess.moc"
