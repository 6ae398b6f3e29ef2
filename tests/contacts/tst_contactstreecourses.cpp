/*
 * Checks how the contacts tree's My groups section follows courses that come, go or change. Before
 * each data row a fresh model is built from one set of courses, then more courses go into the
 * engine without the model showing them. A test emits a course engine signal itself and compares
 * the text dump of the group with the rows it should now hold. Most tests also count model resets,
 * since rows here come and go by a reset. The state of the engine has to be prepared before the
 * signal, because the outcome depends on both.
 */
#include "orvtest.h"

#include "contactstreetext.h"
#include "modelsignals.h"

#include "contacts/contactstreemodel.h"

#include "courseengine.h"

#include <QAbstractItemModelTester>

#include <memory>
#include <vector>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;

namespace {

// 801 and 803 are single-lesson courses, 802 an ordinary one; 810 is a
// single-lesson course that the contacts engine also holds as a class, so
// it has both rows. None has a valid lesson yet.
const QByteArray Base = R"({"currentUser": {"uid": 100, "nickname": "Me"},
    "clusters": [{"id": 810, "type": 0, "name": "Class of 810"}],
    "courses": [{"schoolId": 5, "courseId": 802, "name": "Algebra", "snapshotLessons": [{"lessonId": 1, "state": 1}]},
                {"schoolId": 5, "courseId": 801, "name": "Single", "courseType": 3, "lessonCourse": true},
                {"schoolId": 5, "courseId": 803, "name": "Geometry", "courseType": 6, "lessonCourse": true},
                {"schoolId": 5, "courseId": 810, "name": "Class course", "courseType": 3, "lessonCourse": true}]})";

// Doubles as the expected result wherever a signal must change nothing. Cluster rows come before
// lesson rows, each kind sorted by name, and the dump puts quotes around names that contain a
// space. 810 shows up twice, as "Class of 810" and as "Class course".
const QString BaseGroups = QStringLiteral("[cluster:Algebra cluster:\"Class of 810\" "
                                          "lesson:\"Class course\" lesson:Geometry lesson:Single]");

// Courses the engine learns after the first build: 820 of a single lesson,
// 821 of unknown lessons, 822 an ordinary course, 823 of school 6.
const QByteArray NewCourses = R"({"courses": [
    {"schoolId": 5, "courseId": 820, "name": "Chemistry", "courseType": 3, "lessonCourse": true},
    {"schoolId": 5, "courseId": 821, "name": "Drawing", "status": 0, "lessonCourse": true,
     "lessons": [{"lessonId": 7, "state": 1, "status": 1}]},
    {"schoolId": 5, "courseId": 822, "name": "Music", "lessonCourse": true,
     "lessons": [{"lessonId": 8, "state": 1, "status": 0}]},
    {"schoolId": 6, "courseId": 823, "name": "Biology", "courseType": 6, "lessonCourse": true}]})";

// Puts one lesson with state 2 straight into the engine, which is what the tests count as a valid
// lesson. Call it before emitting the signal under test, so that the course already has the lesson
// when the model reacts.
void giveValidLesson(quint64 schoolId, quint64 courseId)
{
    auto lesson = OrvEngine::SnapshotLessonPtr::create();
    lesson->schoolId = schoolId;
    lesson->courseId = courseId;
    lesson->lessonId = 9;
    lesson->state = 2;
    OrvEngine::CourseEngine::instance()->setCourseLessons(schoolId, courseId, { lesson });
}

} // namespace

// Qt Test pairs each slot with the slot of the same name plus _data and runs it once per row of
// that table. snapshotCompleted and schoolInfoChanged have no table and run once.
class tst_ContactsTreeCourses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around every data row, not just every function, so no row
    // sees the courses or lessons another one left behind.
    void init();
    void cleanup();

    void courseAdded_data();
    void courseAdded();
    void courseRemoved_data();
    void courseRemoved();
    void lessonChanged_data();
    void lessonChanged();
    void everyLessonSignal_data();
    void everyLessonSignal();
    void lessonsChanged_data();
    void lessonsChanged();
    void courseNameChanged_data();
    void courseNameChanged();
    void snapshotCompleted();
    void schoolInfoChanged();

private:
    // Handed out by ContactsFixture in init; this class never deletes it.
    ContactsTreeModel *m_model = nullptr;
    // Watches m_model during a test, so it is replaced in init and released in cleanup together
    // with the fixture's data.
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void tst_ContactsTreeCourses::init()
{
    ContactsFixture::load(Base);
    m_model = ContactsFixture::freshModel();
    // In QtTest mode a breach of the item model rules, such as a wrong parent or row count, fails
    // the running test. Attached before any signal is emitted, so the resets under test are
    // covered too.
    m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ContactsFixture::add(NewCourses);
    // Proves that adding courses to the engine alone brings no rows. Without this check a later
    // test could not tell whether a row came from its signal or was there before.
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::MyGroupsZoom), BaseGroups);
}

void tst_ContactsTreeCourses::cleanup()
{
    // The tester goes first, so that it no longer watches the model while the fixture is being
    // reset.
    m_tester.reset();
    ContactsFixture::reset();
}

void tst_ContactsTreeCourses::courseAdded_data()
{
    QTest::addColumn<quint64>("schoolId");
    QTest::addColumn<quint64>("courseId");
    QTest::addColumn<int>("resets");
    QTest::addColumn<QString>("groups");

    // Chemistry lands before "Class course" because "Ch" sorts before "Cl".
    QTest::newRow("a single-lesson course gains its lesson row")
            << quint64(5) << quint64(820) << 1
            << "[cluster:Algebra cluster:\"Class of 810\" lesson:Chemistry lesson:\"Class course\" "
               "lesson:Geometry lesson:Single]";
    QTest::newRow("an unknown-lesson course gains its lesson row")
            << quint64(5) << quint64(821) << 1
            << "[cluster:Algebra cluster:\"Class of 810\" lesson:\"Class course\" lesson:Drawing "
               "lesson:Geometry lesson:Single]";
    // 822 has lessonCourse set just like 821, so that flag alone does not earn a lesson row.
    QTest::newRow("an ordinary course gains nothing here")
            << quint64(5) << quint64(822) << 0 << BaseGroups;
    QTest::newRow("a course that has its lesson row: nothing")
            << quint64(5) << quint64(801) << 0 << BaseGroups;
    // 999 is in neither set of courses, so the model gets an id it cannot look up and must leave
    // the tree alone.
    QTest::newRow("a course the engine does not know: nothing")
            << quint64(5) << quint64(999) << 0 << BaseGroups;
}

void tst_ContactsTreeCourses::courseAdded()
{
    QFETCH(quint64, schoolId);
    QFETCH(quint64, courseId);
    QFETCH(int, resets);
    QFETCH(QString, groups);
    ModelSignals spies(m_model);
    emit OrvEngine::CourseEngine::instance()->signalCourseAdded(schoolId, courseId);
    QCOMPARE(spies.reset.count(), resets);
    // The new row has to arrive through the reset alone. A row insertion or data change on top of
    // it would report the same change twice.
    QCOMPARE(spies.changed.count() + spies.inserted.count() + spies.removed.count(), 0);
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::MyGroupsZoom), groups);
}

void tst_ContactsTreeCourses::courseRemoved_data()
{
    QTest::addColumn<quint64>("courseId");
    QTest::addColumn<bool>("validLesson");
    QTest::addColumn<int>("resets");
    QTest::addColumn<QString>("groups");

    QTest::newRow("a lesson course without valid lessons loses its row")
            << quint64(801) << false << 1
            << "[cluster:Algebra cluster:\"Class of 810\" lesson:\"Class course\" lesson:Geometry]";
    // Same course as in the row above; the lesson given beforehand is the one difference, and it
    // turns one reset into none.
    QTest::newRow("a lesson course with a valid lesson keeps it")
            << quint64(801) << true << 0 << BaseGroups;
    // 810 is also in the clusters of the base data. That keeps its lesson row in place even though
    // it has no valid lesson.
    QTest::newRow("a course that lives on as a class keeps it")
            << quint64(810) << false << 0 << BaseGroups;
    // 802 has a cluster row, and that row stays as well: removing a course affects lesson rows
    // here.
    QTest::newRow("a course without a lesson row: nothing")
            << quint64(802) << false << 0 << BaseGroups;
}

void tst_ContactsTreeCourses::courseRemoved()
{
    QFETCH(quint64, courseId);
    QFETCH(bool, validLesson);
    QFETCH(int, resets);
    QFETCH(QString, groups);
    if (validLesson)
        giveValidLesson(5, courseId);
    // Created after the lesson is stored, so it counts nothing but what the removal signal causes.
    // The test leaves the course itself in the engine; the model decides from the lessons and
    // classes it finds there.
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    emit OrvEngine::CourseEngine::instance()->signalRemoveCourse(5, courseId);
    QCOMPARE(reset.count(), resets);
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::MyGroupsZoom), groups);
}

void tst_ContactsTreeCourses::lessonChanged_data()
{
    QTest::addColumn<quint64>("schoolId");
    QTest::addColumn<quint64>("courseId");
    QTest::addColumn<bool>("validLesson");
    QTest::addColumn<int>("resets");
    QTest::addColumn<QString>("groups");

    // 823 has no lessons in the test data and still gains its row. A valid lesson matters for
    // keeping a row, not for getting one.
    QTest::newRow("a lesson course without its row gains it")
            << quint64(6) << quint64(823) << false << 1
            << "[cluster:Algebra cluster:\"Class of 810\" lesson:Biology lesson:\"Class course\" "
               "lesson:Geometry lesson:Single]";
    QTest::newRow("a row whose course has no valid lesson left loses it")
            << quint64(5) << quint64(803) << false << 1
            << "[cluster:Algebra cluster:\"Class of 810\" lesson:\"Class course\" lesson:Single]";
    // With the lesson from giveValidLesson 803 keeps the row that it loses in the case above.
    QTest::newRow("a row whose course still has valid lessons: nothing")
            << quint64(5) << quint64(803) << true << 0 << BaseGroups;
    QTest::newRow("a row of a course that is also a class: nothing")
            << quint64(5) << quint64(810) << false << 0 << BaseGroups;
    QTest::newRow("an ordinary course: nothing")
            << quint64(5) << quint64(822) << false << 0 << BaseGroups;
}

void tst_ContactsTreeCourses::lessonChanged()
{
    QFETCH(quint64, schoolId);
    QFETCH(quint64, courseId);
    QFETCH(bool, validLesson);
    QFETCH(int, resets);
    QFETCH(QString, groups);
    if (validLesson)
        giveValidLesson(schoolId, courseId);
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    // Lesson 1 belongs to none of the courses used here, so the result must follow from the school
    // and course ids, not from finding that lesson.
    emit OrvEngine::CourseEngine::instance()->signalLessonInfoChanged(schoolId, courseId, 1);
    QCOMPARE(reset.count(), resets);
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::MyGroupsZoom), groups);
}

// The table holds just an index, and the names serve as labels. Their order must match the vector
// in everyLessonSignal: index 3 is signalLessonInfoChanged in both.
void tst_ContactsTreeCourses::everyLessonSignal_data()
{
    QTest::addColumn<int>("which");
    const char *const names[]
            = { "signalLessonAdded",       "signalRemoveLesson",  "signalLessonRoleInvalid",
                "signalLessonInfoChanged", "signalLessonPrepare", "signalLessonStart",
                "signalLessonEnd" };
    // The bound 7 has to grow with both lists when a signal is added, or the new one is never run.
    for (int i = 0; i < 7; ++i)
        QTest::newRow(names[i]) << i;
}

void tst_ContactsTreeCourses::everyLessonSignal()
{
    QFETCH(int, which);
    auto *courses = OrvEngine::CourseEngine::instance();
    using Signal = void (OrvEngine::CourseEngine::*)(qulonglong, qulonglong, qulonglong);
    // A vector, not an array: the undefined-behaviour sanitizer of this
    // compiler misreads indexes into arrays of member function pointers.
    const std::vector<Signal> signalsOfLessons
            = { &OrvEngine::CourseEngine::signalLessonAdded,
                &OrvEngine::CourseEngine::signalRemoveLesson,
                &OrvEngine::CourseEngine::signalLessonRoleInvalid,
                &OrvEngine::CourseEngine::signalLessonInfoChanged,
                &OrvEngine::CourseEngine::signalLessonPrepare,
                &OrvEngine::CourseEngine::signalLessonStart,
                &OrvEngine::CourseEngine::signalLessonEnd };
    // One signal serves both ways: the missing row comes, the stale one goes.
    (courses->*signalsOfLessons[which])(5, 820, 1);
    (courses->*signalsOfLessons[which])(5, 801, 1);
    // Chemistry (820) has come and Single (801) has gone, so each of the signals is shown to work
    // in both directions.
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::MyGroupsZoom),
             QStringLiteral("[cluster:Algebra cluster:\"Class of 810\" lesson:Chemistry "
                            "lesson:\"Class course\" lesson:Geometry]"));
}

// Lessons are written as school.course.lesson, separated by spaces. The second column holds one
// dump per expected reset, in order, so it checks the number of resets and the state after each.
void tst_ContactsTreeCourses::lessonsChanged_data()
{
    QTest::addColumn<QString>("lessons");
    QTest::addColumn<QStringList>("afterEachReset");

    // The state once 801 has lost its row, which is the first step in every case that is not
    // empty.
    const QString without801 = QStringLiteral(
            "[cluster:Algebra cluster:\"Class of 810\" lesson:\"Class course\" lesson:Geometry]");
    QTest::newRow("two courses of one school: each is handled")
            << "5.801.1 5.820.2"
            << QStringList { without801,
                             "[cluster:Algebra cluster:\"Class of 810\" lesson:Chemistry "
                             "lesson:\"Class course\" lesson:Geometry]" };
    // The batch names school 6 first, yet the first dump lacks Single and has no Biology: 5.801 is
    // handled before 6.823, whatever the order of the input.
    QTest::newRow("courses of two schools, by school then course")
            << "6.823.1 5.801.2"
            << QStringList { without801,
                             "[cluster:Algebra cluster:\"Class of 810\" lesson:Biology "
                             "lesson:\"Class course\" lesson:Geometry]" };
    // Handling 801 twice would undo itself: the first pass takes the row away, and a second would
    // find a lesson course without a row and add it again.
    QTest::newRow("one course with two lessons: once")
            << "5.801.1 5.801.2" << QStringList { without801 };
    QTest::newRow("an empty batch: nothing") << "" << QStringList();
}

void tst_ContactsTreeCourses::lessonsChanged()
{
    QFETCH(QString, lessons);
    QFETCH(QStringList, afterEachReset);
    OrvEngine::LessonTriples triples;
    // Skipping empty parts makes the empty string yield no triples at all, so the signal is still
    // emitted, with an empty batch.
    for (const QString &triple : lessons.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = triple.split(QLatin1Char('.'));
        triples.emplace_back(parts.at(0).toULongLong(), parts.at(1).toULongLong(),
                             parts.at(2).toULongLong());
    }
    QStringList seen;
    // The dump is taken inside the slot because a batch can cause several resets, and after the
    // signal returns just the last state would be left to compare.
    connect(m_model, &QAbstractItemModel::modelReset, this,
            [&] { seen << ContactsTreeText::dumpGroup(m_model, Item::MyGroupsZoom); });
    emit OrvEngine::CourseEngine::instance()->signalLessonsInfoChanged(triples);
    QCOMPARE(seen, afterEachReset);
}

void tst_ContactsTreeCourses::courseNameChanged_data()
{
    QTest::addColumn<quint64>("courseId");
    QTest::addColumn<int>("resets");
    QTest::addColumn<QString>("groups");

    // Single becomes Alpha and moves from last to first among the lesson rows, but stays below the
    // cluster rows.
    QTest::newRow("a lesson row takes the new name, sorted in")
            << quint64(801) << 1
            << "[cluster:Algebra cluster:\"Class of 810\" lesson:Alpha lesson:\"Class course\" "
               "lesson:Geometry]";
    QTest::newRow("a course shown as a class row keeps its name")
            << quint64(802) << 0 << BaseGroups;
    // 820 would gain a row from a lesson signal; a new name must not bring it in.
    QTest::newRow("a lesson course without its row: nothing") << quint64(820) << 0 << BaseGroups;
}

void tst_ContactsTreeCourses::courseNameChanged()
{
    QFETCH(quint64, courseId);
    QFETCH(int, resets);
    QFETCH(QString, groups);
    QSignalSpy reset(m_model, &QAbstractItemModel::modelReset);
    // The course in the engine is not renamed here, so the name Alpha can reach the row just
    // through the signal's argument.
    emit OrvEngine::CourseEngine::instance()->signalCourseNameChanged(5, courseId,
                                                                      QStringLiteral("Alpha"));
    QCOMPARE(reset.count(), resets);
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::MyGroupsZoom), groups);
}

void tst_ContactsTreeCourses::snapshotCompleted()
{
    // The engine took Algebra's lessons away and renamed Geometry: rows that
    // exist stay as they are; only missing ones come, in one reset.
    auto *courses = OrvEngine::CourseEngine::instance();
    // Algebra's row must survive this, although its course no longer has snapshot lessons.
    courses->setSnapshotLessons(5, 802, {});
    // Set directly on the course, without a name signal, so the row is expected to go on showing
    // Geometry.
    courses->courseByClusterId(803)->name = QStringLiteral("Trigonometry");
    // 830 has a snapshot lesson and no lessonCourse flag, so it is due a cluster row, not a lesson
    // row.
    ContactsFixture::add(R"({"courses": [{"schoolId": 5, "courseId": 830, "name": "Zoology",
        "snapshotLessons": [{"lessonId": 3, "state": 1}]}]})");
    ModelSignals spies(m_model);

    emit courses->signalSnapshotCompleted();
    // Four rows were missing, for 820, 821, 823 and 830, and they share this one reset. 822 still
    // gets none.
    QCOMPARE(spies.reset.count(), 1);
    QCOMPARE(ContactsTreeText::dumpGroup(m_model, Item::MyGroupsZoom),
             QStringLiteral("[cluster:Algebra cluster:\"Class of 810\" cluster:Zoology "
                            "lesson:Biology lesson:Chemistry lesson:\"Class course\" "
                            "lesson:Drawing lesson:Geometry lesson:Single]"));

    // The model resets again even with nothing left to add. The count is 2 because the spies run
    // on from the first signal.
    emit courses->signalSnapshotCompleted();
    QCOMPARE(spies.reset.count(), 2);
    QCOMPARE(ModelSignals::rows(spies.inserted), 0);
}

void tst_ContactsTreeCourses::schoolInfoChanged()
{
    ModelSignals spies(m_model);
    emit OrvEngine::CourseEngine::instance()->signalSchoolInfoChanged(5);
    // One change must span the whole group. The base data gives it five rows, hence 0 to 4.
    QCOMPARE(spies.changed.count(), 1);
    const QModelIndex first = spies.changed.at(0).at(0).toModelIndex();
    const QModelIndex last = spies.changed.at(0).at(1).toModelIndex();
    QCOMPARE(first.row(), 0);
    QCOMPARE(last.row(), 4);
    QCOMPARE(first.parent(), last.parent());
    // Row numbers mean nothing without their parent, so this pins the range to My groups and not
    // to another group of the tree.
    QCOMPARE(first.parent().data(ContactsTreeModel::ItemTypeRole),
             QVariant(int(Item::MyGroupsZoom)));
    // In Qt an empty list of roles means that any role may have changed, so views refresh the rows
    // completely.
    QCOMPARE(spies.changed.at(0).at(2).value<QVector<int>>(), QVector<int>());
    QCOMPARE(spies.reset.count(), 0);

    // Nothing under My groups: nothing to repaint.
    ContactsTreeText::fill(m_model, QStringLiteral("[groups]"));
    // New spies, since the first set already holds one change. With no rows the last row would be
    // 0 - 1 = -1, which gives no valid index to report.
    ModelSignals empty(m_model);
    emit OrvEngine::CourseEngine::instance()->signalSchoolInfoChanged(5);
    QCOMPARE(empty.changed.count(), 0);
}

// A Q_OBJECT class declared in a .cpp file needs its moc output included in that same file, after
// the class, as done below.
ORV_TEST_MAIN(tst_ContactsTreeCourses)
#include "tst_contactstreecourses.moc"
