/*
 * Runs script in one web page against three ExamBaseBridge objects and compares what comes out:
 * emitted signals, recorded manager calls, opened links and the answers the page keeps. The
 * contacts, the local server and the page are set up once; before each test function or data row
 * the recorders and the page's answers are emptied, so the counts start from zero. Script goes
 * through the private call method, which waits for the page's promise, while answers that come by
 * callback are polled with the QTRY macros. The view and the engine singletons are shared, so
 * state left in them carries over to the next function.
 */
#include "desktoplinks.h"
#include "orvtest.h"
#include "webpagetest.h"

#include "webbridge/exambasebridge.h"

#include "hub/imsignalobject.h"

#include "clusterinfo.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "extension.h"
#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvwebview.h"
#include "pluginrecorders.h"
#include "websubwindow.h"
#include "websubwindowmanger.h"

#include "exam/examuploadobject.h"

#include <QTemporaryDir>

// One page holds an exam bridge of the messaging window ("exam"), of a
// classroom ("roomExam") and of a classroom's extended screen
// ("extendExam"). The course 123 has the signed-in teacher Tess (uid 1),
// a co-teacher Carl whose account was cancelled, an assistant Ada with
// identity 255, and the student Sam.
class tst_ExamBaseBridge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each data row too, not just once per function, so no row sees the
    // calls of the row before.
    void init();

    // Qt Test runs a slot ending in _data first, then the slot of the same name once for each row
    // it added.
    void webUserInfo_data();
    void webUserInfo();
    void linkView_data();
    void linkView();
    void immediateAnswers();
    void courseTeacherList_data();
    void courseTeacherList();
    void getAllMyCoursesInfo_data();
    void getAllMyCoursesInfo();
    void editImagesToCourseware();
    void editImagesInClassroom();
    void uploadServiceThroughBridge();
    void subWindow();
    void subWindowElsewhereHasNoBridge();

private:
    QVariant call(const QString &script);

    // Declared before the view: members are destroyed in reverse order, so the server outlives a
    // view that still loads from it.
    LocalHttpServer m_server;
    std::unique_ptr<OrvWebView> m_view;
    // The recorders are registered with Extension by address, so they must be taken out again
    // before this object goes.
    PptMgrRecorder m_ppt;
    CoursewareMgrRecorder m_courseware;
    // The list also names the schemes that linkView has to refuse. A refused link that slipped
    // through to the desktop would then show up in opened and break the count.
    DesktopLinks m_urls { { "http", "https", "file", "ftp", "javascript" } };
};

namespace {

// Without the last two arguments a member has identity 0 and an empty telephone. The lesson
// identity decides who is listed as a teacher, the identity is a separate value.
OrvEngine::ClusterMemberInfoPtr member(quint64 uid, const QString &nick, int lessonIdentity,
                                       quint8 identity = 0, const QString &telephone = {})
{
    auto m = std::make_shared<OrvEngine::ClusterMemberInfo>(uid, nick);
    m->setLessonIdentity(lessonIdentity);
    m->setIdentity(identity);
    m->setTelephone(telephone);
    return m;
}

// The type is part of the cluster's id, so lookups for these courses must use ClusterTypeClass
// too, as the setClusterSyncComplete call below does.
OrvEngine::ClusterInfoPtr course(quint64 id, const QString &name, quint64 school,
                                 const OrvEngine::ClusterMemberInfos &members)
{
    auto c = std::make_shared<OrvEngine::ClusterInfo>(
            OrvEngine::ClusterID(id, OrvEngine::ClusterTypeClass), name);
    c->setSchoolId(school);
    c->setAlive(true);
    c->setMembers(members);
    return c;
}

} // namespace

// The order matters: the user, the contacts, the recorders and the base addresses are in place
// before the page loads, and the bridges are registered before it, so that the page finds them
// when it starts.
void tst_ExamBaseBridge::initTestCase()
{
    QVERIFY(m_server.start());
    OrvEngine::CoreEngine::instance()->setCurrentUser(1, "Tess");
    auto *contacts = OrvEngine::ContactsEngine::instance();
    contacts->clear();
    // Expected values elsewhere rest on these members. Lesson identities 3 and 4 are listed as
    // teachers and 1 is not, so Sam is left out. The telephone text starting with "cancelled:" is
    // what gives member 2 the cancel value 2, and identity 255 gives Ada the role 2 where the
    // others have 1.
    contacts->setCluster(course(123, "Maths", 7,
                                { member(1, "Tess", 3, 1), member(2, "", 4, 0, "cancelled:138"),
                                  member(3, "Ada", 3, 255), member(4, "Sam", 1) }));
    // The user belongs to this course but nobody teaches it, which separates an empty list of
    // teachers from no answer at all.
    contacts->setCluster(course(124, "Physics", 8, { member(1, "Tess", 1, 2) }));
    // The user is not a member here although the course has a teacher, which is the case that must
    // give no list.
    contacts->setCluster(course(125, "Open day", 7, { member(9, "Val", 3) }));
    // Course 124 is the one left unsynced, so isSyncAllComplete is false exactly for the filters
    // that let 124 through.
    contacts->setClusterSyncComplete({ 124, OrvEngine::ClusterTypeClass }, false);
    Extension::instance()->addObject(&m_ppt);
    Extension::instance()->addObject(&m_courseware);
    // Both addresses point at the local server, so the upload requests and the sub window's
    // relative page address end up there.
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
    OrvEngine::CoreEngine::instance()->setWebBaseUrl(m_server.baseUrl().toString());

    m_view = std::make_unique<OrvWebView>();
    m_view->registerObject(
            new ExamBaseBridge(m_view.get(), m_view.get(), WebSubWindowBridge::FromIm), "exam");
    m_view->registerObject(
            new ExamBaseBridge(m_view.get(), m_view.get(), WebSubWindowBridge::FromClassroom),
            "roomExam");
    m_view->registerObject(new ExamBaseBridge(m_view.get(), m_view.get(),
                                              WebSubWindowBridge::FromClassroomExtendScreen),
                           "extendExam");
    // The page is loaded after the view is shown; waitBridges then holds the set-up back until the
    // page can call its objects.
    m_view->show();
    QVERIFY(WebPageTest::load(
            m_view.get(),
            WebPageTest::serve(m_server, "/client/exam", WebPageTest::recorderPage())));
    QVERIFY(WebPageTest::waitBridges(m_view.get()));
}

// The recorders are members of this object and the contacts engine is a process-wide singleton, so
// both registrations and the courses are undone here instead of being left behind.
void tst_ExamBaseBridge::cleanupTestCase()
{
    Extension::instance()->removeObject(&m_ppt);
    Extension::instance()->removeObject(&m_courseware);
    m_view.reset();
    OrvEngine::ContactsEngine::instance()->clear();
}

void tst_ExamBaseBridge::init()
{
    m_ppt.calls.clear();
    m_courseware.calls.clear();
    m_urls.opened.clear();
    // The answers live in the page, not in this object, so they have to be emptied by script.
    WebPageTest::evaluate(m_view.get(), "window.answers = []; window.result = undefined;");
}

// Runs a page call whose result the page keeps; gives that result.
QVariant tst_ExamBaseBridge::call(const QString &script)
{
    // Promise.resolve accepts a plain value as well as a promise. The then callback runs after the
    // whole script has finished, so the resetSet flag written as false at the end is still cleared
    // before the callback sets it to true.
    WebPageTest::evaluate(m_view.get(),
                          QString("Promise.resolve(%1).then(function (r) { window.result = r; "
                                  "window.resultSet = true; }); window.resultSet = false;")
                                  .arg(script));
    // The flag is polled because the result itself may be null or undefined and could not tell an
    // answer from none. After ten seconds without one the caller gets an invalid QVariant.
    if (!QTest::qWaitFor(
                [&] { return WebPageTest::evaluate(m_view.get(), "window.resultSet").toBool(); },
                10000))
        return QVariant();
    return WebPageTest::evaluate(m_view.get(), "window.result");
}

// Ids travel inside JSON text and must survive as full 64-bit values. 9007199254740993 is 2^53 +
// 1, which a double would round to 9007199254740992, so that row shows that a number is not read
// through a double.
void tst_ExamBaseBridge::webUserInfo_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<qulonglong>("personId");
    QTest::addColumn<qulonglong>("courseId");
    QTest::newRow("numbers") << R"({"personId":5,"courseId":123})" << true << 5ULL << 123ULL;
    // The first id is the largest unsigned 64-bit value. It passes as text unchanged, where a
    // signed conversion would lose it.
    QTest::newRow("texts") << R"({"personId":"18446744073709551615","courseId":"9"})" << true
                           << 18446744073709551615ULL << 9ULL;
    // A value of the wrong type and a missing key both read as 0, and the signal still goes out.
    QTest::newRow("other values") << R"({"personId":true})" << true << 0ULL << 0ULL;
    // Past 64 bits is no id either, never what a double turned integer gives.
    QTest::newRow("past 64 bits") << R"({"personId":1e30,"courseId":9007199254740993})" << true
                                  << 0ULL << 9007199254740993ULL;
    // Text that cannot be parsed emits nothing; the two ids of this row are fetched but not
    // compared.
    QTest::newRow("not json") << "person 5" << false << 0ULL << 0ULL;
}

void tst_ExamBaseBridge::webUserInfo()
{
    QFETCH(QString, json);
    QFETCH(bool, emitted);
    QFETCH(qulonglong, personId);
    QFETCH(qulonglong, courseId);
    // A spy records from its construction on, so it has to exist before the page makes the call.
    QSignalSpy spy(ImSignalObject::instance(), &ImSignalObject::signalViewPersonInfo);
    call(QString("exam.webUserInfo(%1)").arg(WebPageTest::jsString(json)));
    // The count is read straight after the call returns, without polling, so the signal has to be
    // out before the page gets its result.
    QCOMPARE(spy.size(), emitted ? 1 : 0);
    // Calling first() on an empty spy is not allowed, so the arguments are looked at only where an
    // emission was expected.
    if (emitted) {
        QCOMPARE(spy.first().at(0).toULongLong(), personId);
        QCOMPARE(spy.first().at(1).toULongLong(), courseId);
    }
}

// Only web links reach the desktop's handler; a classroom hands the link
// to its presentation manager untouched, the extended screen does not.
void tst_ExamBaseBridge::linkView_data()
{
    // An empty text in opened or toClassroom means that this receiver must get nothing; the
    // refusing rows leave both empty.
    QTest::addColumn<QString>("bridge");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("toClassroom");
    // An address without a scheme is completed with http before it is opened.
    QTest::newRow("bare host") << "exam"
                               << "www.x.org"
                               << "http://www.x.org"
                               << "";
    QTest::newRow("https") << "exam"
                           << "https://x.org/a?b=1"
                           << "https://x.org/a?b=1"
                           << "";
    QTest::newRow("file refused") << "exam"
                                  << "file:///etc/passwd"
                                  << ""
                                  << "";
    // A plain path has no scheme either, yet it must not be completed like the bare host above.
    QTest::newRow("local path refused") << "exam"
                                        << "/usr/bin/xterm"
                                        << ""
                                        << "";
    QTest::newRow("script refused") << "exam"
                                    << "javascript:alert(1)"
                                    << ""
                                    << "";
    QTest::newRow("ftp refused") << "exam"
                                 << "ftp://x.org/f"
                                 << ""
                                 << "";
    // The same kind of link is refused on the exam bridge; here it goes to the manager unchanged,
    // and the desktop handler still gets nothing.
    QTest::newRow("classroom") << "roomExam"
                               << "file:///x"
                               << ""
                               << "file:///x";
    // This bridge completes the address and opens it on the desktop just as the messaging window's
    // bridge does.
    QTest::newRow("extended screen") << "extendExam"
                                     << "www.x.org"
                                     << "http://www.x.org"
                                     << "";
}

void tst_ExamBaseBridge::linkView()
{
    QFETCH(QString, bridge);
    QFETCH(QString, link);
    QFETCH(QString, opened);
    QFETCH(QString, toClassroom);
    call(QString("%1.linkView(%2)").arg(bridge, WebPageTest::jsString(link)));
    // The sizes are compared first: a failed QCOMPARE leaves the function, so first() below is not
    // reached on an empty list.
    QCOMPARE(m_urls.opened.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(m_urls.opened.first().toString(), opened);
    QCOMPARE(m_ppt.calls.size(), toClassroom.isEmpty() ? 0 : 1);
    // A recorded call is a list with the method's name in front and its arguments after it.
    if (!toClassroom.isEmpty())
        QCOMPARE(m_ppt.calls.first(), (QVariantList { "linkView", toClassroom }));
}

// Covers the calls that answer at once, without any engine work to wait for, and checks the key
// under which each answer comes back.
void tst_ExamBaseBridge::immediateAnswers()
{
    // The C++ escape leaves \' in the script, so the key holds a real quote. It has to come back
    // as "list's key", which fails if the bridge puts it into script unescaped.
    call("exam.refreshExamList('list\\'s key')");
    call("exam.getGroupUserInfo('1', '[2,3]', 'g')");
    // Answers come by callback, apart from the promise that call waits for, so both have to be
    // polled for before they are read by position.
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 2, 10000);
    const QVariantList answers = WebPageTest::answers(m_view.get());
    QCOMPARE(answers.at(0).toList(), (QVariantList { "list's key", QVariant(), 1 }));
    QCOMPARE(answers.at(1).toList(), (QVariantList { "g", "", 2 }));
    // This call returns its result directly, and the result is an empty text.
    QCOMPARE(call("exam.getSomeClusterInfo('[123]')").toString(), QString());
}

// The expected text is compared as a whole. That works because QJsonObject keeps its keys sorted,
// so cancel, nickName, role and uid come in this order, while the teachers follow the order of the
// members.
void tst_ExamBaseBridge::courseTeacherList_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("teachers");
    const QString maths = R"([{"cancel":"0","nickName":"Tess","role":"1","uid":"1"},)"
                          R"({"cancel":"2","nickName":"","role":"1","uid":"2"},)"
                          R"({"cancel":"0","nickName":"Ada","role":"2","uid":"3"}])";
    QTest::newRow("id as text") << R"({"courseId":"123"})" << maths;
    QTest::newRow("id as number") << R"({"courseId":123})" << maths;
    // The user's own lesson identity here is 1, which is no teacher, so the list is there but
    // empty.
    QTest::newRow("no teacher") << R"({"courseId":124})"
                                << "[]";
    // An empty text, unlike the "[]" above, means that the request itself gave no list.
    QTest::newRow("not a member") << R"({"courseId":125})"
                                  << "";
    QTest::newRow("unknown course") << R"({"courseId":999})"
                                    << "";
    QTest::newRow("empty") << "{}"
                           << "";
    // A bare number is no JSON object, so no course id can be taken from it.
    QTest::newRow("not json") << "123"
                              << "";
}

void tst_ExamBaseBridge::courseTeacherList()
{
    QFETCH(QString, request);
    QFETCH(QString, teachers);
    QCOMPARE(call(QString("exam.courseTeacherList(%1, 'k')").arg(WebPageTest::jsString(request)))
                     .toString(),
             teachers);
    // The list is the return value of the call; nothing may arrive under the key k as well.
    QCOMPARE(WebPageTest::answers(m_view.get()).size(), 0);
}

// The filters compare the user's own values in each course. In the last row 4294967296 is 2^32,
// which cut to 32 bits would become 0 and wrongly match course 125, where a missing membership
// counts as identity 0.
void tst_ExamBaseBridge::getAllMyCoursesInfo_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("courses");
    QTest::addColumn<bool>("allSynced");
    QTest::newRow("all") << "" << QStringList { "123", "124", "125" } << false;
    // The school id is given as text here and as a number in a later row.
    QTest::newRow("by school") << R"({"filter":{"bySchoolId":["7"]}})"
                               << QStringList { "123", "125" } << true;
    // This is the member's identity, not the lesson identity: in Maths the user has 1 and 3, so
    // mixing them up would give course 124 instead.
    QTest::newRow("by identity") << R"({"filter":{"byIdentity":[1]}})" << QStringList { "123" }
                                 << true;
    QTest::newRow("not a member is 0")
            << R"({"filter":{"byIdentity":[0]}})" << QStringList { "125" } << true;
    // Course 125 is not matched, so a missing membership does not count as lesson identity 1.
    QTest::newRow("by lesson identity")
            << R"({"filter":{"byLessonIdentity":[1]}})" << QStringList { "124" } << false;
    // With no course left there is nothing unsynced, so the answer says complete.
    QTest::newRow("nothing") << R"({"filter":{"bySchoolId":[99]}})" << QStringList {} << true;
    // Values that are no numbers match nothing, not the identity 0.
    QTest::newRow("identities that are no numbers")
            << R"({"filter":{"byIdentity":["x",4294967296]}})" << QStringList {} << true;
}

// An answer that could not be parsed would become an empty object whose isSyncAllComplete reads as
// false, so the rows that expect no courses would still fail on it.
void tst_ExamBaseBridge::getAllMyCoursesInfo()
{
    QFETCH(QString, request);
    QFETCH(QStringList, courses);
    QFETCH(bool, allSynced);
    const QJsonObject answer
            = QJsonDocument::fromJson(call(QString("exam.getAllMyCoursesInfo(%1)")
                                                   .arg(WebPageTest::jsString(request)))
                                              .toString()
                                              .toUtf8())
                      .object();
    // The ids are collected in the order of the answer, so the comparison checks the order as
    // well.
    QStringList ids;
    for (const QJsonValue &c : answer.value("coursesInfo").toArray())
        ids << c.toObject().value("clusterId").toString();
    QCOMPARE(ids, courses);
    QCOMPARE(answer.value("isSyncAllComplete").toBool(), allSynced);
    // One full entry is enough to pin the format: ids, status and identities are text, while
    // isSyncComplete is a real boolean.
    if (request.isEmpty()) {
        const QJsonObject maths = answer.value("coursesInfo").toArray().first().toObject();
        QCOMPARE(maths,
                 (QJsonObject { { "clusterId", "123" },
                                { "clusterName", "Maths" },
                                { "schoolId", "7" },
                                { "clusterStatus", "0" },
                                { "identity", "1" },
                                { "lessonIdentity", "3" },
                                { "isSyncComplete", true } }));
        // The third course is 125. Without a membership the key is left out altogether, although
        // the filter treats the same case as 0.
        QVERIFY(!answer.value("coursesInfo").toArray().at(2).toObject().contains("identity"));
    }
}

// However often the page hands pictures over, one commit of the editor
// answers once per bridge, under the fixed key, quotes intact.
void tst_ExamBaseBridge::editImagesToCourseware()
{
    // Were the commit signal connected anew on each call, the commit below would give three
    // answers instead of one.
    for (int i = 0; i < 3; ++i)
        call(R"(exam.examEditImgs('{"examId":5}', 'ignored'))");
    QCOMPARE(m_courseware.calls.size(), 3);
    // Only the leading part of the recorded call is compared. The false here is true when the
    // classroom's bridge hands pictures over.
    QCOMPARE(m_courseware.calls.first().mid(0, 3),
             (QVariantList { "examEditImgs", R"({"examId":5})", false }));
    // The picture's address holds a quote and one backslash, the two characters that would end or
    // change a script string if they were not escaped.
    const QJsonObject commit {
        { "examId", 5 },
        { "questionList", QJsonArray { QJsonObject { { "imgUrl", "http://x/it's\\a.png" } } } }
    };
    // The recorder plays the editor and emits the commit itself.
    emit m_courseware.signalCommitExamEditImgs(commit);
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 1, 10000);
    QCOMPARE(WebPageTest::answers(m_view.get()).first().toList(),
             (QVariantList {
                     "commitExamEditImgs",
                     QString::fromUtf8(QJsonDocument(commit).toJson(QJsonDocument::Compact)), 2 }));
    // Unreadable text is dropped before the manager is reached, so the count stays at 3.
    call("exam.examEditImgs('not json', '')");
    QCOMPARE(m_courseware.calls.size(), 3);
}

void tst_ExamBaseBridge::editImagesInClassroom()
{
    // The unreadable request goes first, so that a count of 0 proves it was dropped.
    call("roomExam.examEditImgs('{unreadable', '')");
    QCOMPARE(m_ppt.calls.size(), 0);
    call(R"(roomExam.examEditImgs('{"examId":6}', ''))");
    QCOMPARE(m_ppt.calls.size(), 1);
    QCOMPARE(m_ppt.calls.first().mid(0, 3),
             (QVariantList { "examEditImgs", R"({"examId":6})", true }));
    // The classroom's pictures go to the presentation manager instead of the courseware manager,
    // not to both.
    QCOMPARE(m_courseware.calls.size(), 0);
}

// The exam answer-image service driven through the page: an upload that
// fails is retried by the page, every commit reaches the page through each
// bridge, and the page's delete empties the record.
void tst_ExamBaseBridge::uploadServiceThroughBridge()
{
    // The service is a process-wide instance: its send flag stays set after this function, while
    // the record is emptied by the delete at the end.
    ExamUploadObject *uploads = ExamUploadObject::instance();
    QVERIFY(uploads);
    uploads->setSendToWeb(true);
    // The directory is removed when the function ends, so the picture is still on disk for the
    // retry.
    QTemporaryDir dir;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString file = dir.filePath("answer.png");
    QVERIFY(image.save(file));
    // The first upload gets error 7, which starts the failure path.
    m_server.setReply("/nas/api/exam/uploadFile", LocalHttpServer::errorReply(7, "busy"));

    ImageInfo info;
    info.address = file;
    info.index = 1;
    // The quote in the key must survive the way through the record, the JSON text and the page's
    // script.
    info.key = "k'1";
    // The picture is entered in the record first and queued for upload second. The numbers 5 and 7
    // are the examId and questionId that the page names later.
    uploads->changeExamImageItem(5, 7, info);
    uploads->addUploadTask(5, 7, info, false);
    // Reads the status of the first picture of the first question from the newest answer. It gives
    // -1 while there is no answer, which stays apart from the 0 that a missing field would read
    // as.
    const auto lastStatus = [&] {
        const QVariantList answers = WebPageTest::answers(m_view.get());
        if (answers.isEmpty())
            return -1;
        const QJsonObject record
                = QJsonDocument::fromJson(answers.last().toList().at(1).toString().toUtf8())
                          .object();
        return record.value("questionList")
                .toArray()
                .first()
                .toObject()
                .value("imgList")
                .toArray()
                .first()
                .toObject()
                .value("status")
                .toInt();
    };
    // One answer per bridge of the page.
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 3, 20000);
    // A failed upload is reported to the page with status 3, a finished one further down with
    // status 2.
    QCOMPARE(lastStatus(), 3);

    // The reply is replaced before the retry, so the same request path now succeeds.
    m_server.setReply("/nas/api/exam/uploadFile",
                      LocalHttpServer::okReply({ { "imageUrl", "http://img.test/a.png" } }));
    // The page names just the exam and the question; the service has to find the failed picture in
    // its own record.
    call(R"(exam.examFailEditImgsReloadUpload('{"examId":5,"questionId":7}', 'r'))");
    // The earlier answers were not cleared, so three more make six.
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 6, 20000);
    QCOMPARE(lastStatus(), 2);
    const QVariantList last = WebPageTest::answers(m_view.get()).last().toList();
    // The commit comes under its fixed key, not under the key r that the retry was given.
    QCOMPARE(last.first().toString(), QString("commitExamEditImgs"));
    QVERIFY(last.at(1).toString().contains("\"imageKey\":\"k'1\""));

    call(R"(exam.examDeleteEditImageItem('{"examId":5,"questionId":7,"deleteAll":true}', 'd'))");
    // The record is read from the service itself, and polled because the delete comes in through
    // the page.
    QTRY_VERIFY_WITH_TIMEOUT(
            uploads->getCommitExamEditImgsInfo().value("questionList").toArray().isEmpty(), 10000);
}

// A page opens a page of the web server by its relative address; that page
// hands a result back under the opener's key, a second request for the
// same address raises the open window, and the opener closes it by key.
void tst_ExamBaseBridge::subWindow()
{
    // Serving gives the full address, under which the window is looked up, while the page asks
    // with the relative one. Finding the window proves that the bridge resolved the address.
    const QUrl sub = WebPageTest::serve(m_server, "/client/sub", WebPageTest::recorderPage());
    call(R"(exam.openSubWindow('{"url":"/client/sub","title":"Sub"}', 'sk'))");
    // A QPointer turns null when the window is destroyed, which the last check of this function
    // relies on.
    QPointer<WebSubWindow> window
            = WebSubWindowManger::instance()->getWebSubWindow(sub.toString(), false);
    QVERIFY(window);
    QCOMPARE(window->cbKey(), QString("sk"));
    // The script below uses cloudDisk, which exists in the new page only after its bridges are
    // ready.
    QVERIFY(WebPageTest::waitBridges(window->webView()));
    QCOMPARE(window->webView()->url(), sub);
    QSignalSpy handed(window.data(), &WebSubWindow::signalCbKeyData);
    // The page passes a key of its own, but the window hands the data back under the key it was
    // opened with.
    WebPageTest::evaluate(window->webView(),
                          R"(cloudDisk.handBack('not-sk', '{"a":"it\'s"}', 'word'))");
    QTRY_COMPARE_WITH_TIMEOUT(handed.size(), 1, 10000);
    QCOMPARE(handed.first().first().toString(), QString("sk"));
    QTRY_COMPARE_WITH_TIMEOUT(WebPageTest::answers(m_view.get()).size(), 1, 10000);
    // The handed text was JSON, so result holds an object and not a text; the plain word given as
    // third argument leaves expand empty.
    QCOMPARE(WebPageTest::answers(m_view.get()).first().toList(),
             (QVariantList { "sk", R"({"expand":{},"result":{"a":"it's"}})", 2 }));

    // Asked for by its full address the page is still the same one, so no second window appears.
    // The open window also keeps its first key, as the closing below shows.
    call(QString("exam.openSubWindow('{\"url\":\"%1\"}', 'other')").arg(sub.toString()));
    QCOMPARE(WebSubWindowManger::instance()->windows().size(), 1);
    // A JSON array and unreadable text open nothing.
    call("exam.openSubWindow('[1]', 'k')");
    call("exam.openSubWindow('not json', 'k')");
    QCOMPARE(WebSubWindowManger::instance()->windows().size(), 1);

    // The key of the second request closes nothing, because the window still goes by sk.
    call("exam.closeSubWindow('other')");
    QVERIFY(window && window->isVisible());
    call("exam.closeSubWindow('sk')");
    // Polled, since the window may go only once the event loop runs again.
    QTRY_VERIFY(!window);
}

// A page from outside the configured web server still gets its window, but no object of the client
// in it.
void tst_ExamBaseBridge::subWindowElsewhereHasNoBridge()
{
    // A second server listens on a port of its own, so its pages do not belong to the base address
    // set in initTestCase.
    LocalHttpServer other;
    QVERIFY(other.start());
    const QUrl foreign = WebPageTest::serve(other, "/evil", WebPageTest::recorderPage());
    call(QString("exam.openSubWindow('{\"url\":\"%1\"}', 'e')").arg(foreign.toString()));
    QPointer<WebSubWindow> window
            = WebSubWindowManger::instance()->getWebSubWindow(foreign.toString(), false);
    QVERIFY(window);
    // Waits for the load alone: waiting for bridges would be pointless where none are expected.
    QVERIFY(WebPageTest::waitLoaded(window->webView()));
    QCOMPARE(WebPageTest::evaluate(window->webView(), "typeof window.cloudDisk").toString(),
             QString("undefined"));
    // Nothing else closes this window, and it would be counted by later checks of windows(). It
    // also has to go before the server it was loaded from.
    delete window.data();
}

// The class with Q_OBJECT stands in a source file, so the generated moc code has to be included
// below for its slots to be known.
ORV_TEST_MAIN(tst_ExamBaseBridge)
#include "tst_exambasebridge.moc"
