/*
 * Tests the registry that holds the images of the exam being edited, uploads them and builds the
 * commit information for the page. Images enter through changeExamImageItem(), and startUpload()
 * or addUploadTask() queues them. Each result is signalled to the client from the upload's thread,
 * while the registry's own thread writes it into the commit and, if sending is on, emits the
 * commit. Results can therefore arrive after the page has deleted, replaced or left an image, and
 * many cases arrange just that. As several threads take part, a case waits with idle() or sync()
 * before it reads the final commit.
 */
#include "orvtest.h"

#include "examuploadserver.h"
#include "messagecapture.h"
#include "threadcall.h"

#include "exam/examimageuploader.h"
#include "exam/examuploadobject.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

#include <memory>

// Needed to carry the enum through the data columns and QFETCH.
Q_DECLARE_METATYPE(ExamUploadServer::Fate)

namespace {

// A registry on a thread of its own, as instance() makes one; what it
// tells the page and the client arrives on the test's thread.
class Registry : public QObject
{
    Q_OBJECT
public:
    Registry()
        : m_registry(new ExamUploadObject)
    {
        m_thread.start();
        // The registry is made on the test's thread and moved from there. It has no parent,
        // because an object with a parent cannot be moved.
        m_registry->moveToThread(&m_thread);
        // Handed over on the emitting thread, so the thread sanitizer sees
        // the order.
        connect(
                m_registry, &ExamUploadObject::signalCommitExamEditImgsInfo, this,
                [this](const QJsonObject &commit) {
                    OrvUtils::invokeQueued(this, [this, commit] { Q_EMIT committed(commit); });
                },
                Qt::DirectConnection);
        connect(
                m_registry, &ExamUploadObject::signalSingleUploadFinish, this,
                [this](int examId, int questionId, bool isSuccess, const ImageInfo &info) {
                    // Everything is captured by value: info is a reference to the emitter's
                    // object, which may be gone when the queued call runs.
                    OrvUtils::invokeQueued(this, [=] {
                        Q_EMIT singleFinished(examId, questionId, isSuccess, info);
                    });
                },
                Qt::DirectConnection);
    }
    ~Registry() override
    {
        // The thread is stopped first. Once it has finished, no slot of the registry can be
        // running there and the object may be deleted from this thread.
        m_thread.quit();
        m_thread.wait();
        delete m_registry;
    }
    // Calls made through this run on the test's thread, not the registry's, just as the page and
    // the client call in from outside.
    ExamUploadObject *operator->() { return m_registry; }
    // Returns once the registry's thread has handled what was sent to it
    // so far (results reach the registry before they reach the test).
    void sync()
    {
        // The empty call queues behind the work already waiting there, so its return shows that
        // the earlier work is done.
        callOn(m_registry, [] {});
    }
    ExamUploadObject *get() { return m_registry; }

Q_SIGNALS:
    void committed(QJsonObject commit);
    void singleFinished(int examId, int questionId, bool isSuccess, ImageInfo info);

private:
    QThread m_thread;
    ExamUploadObject *m_registry;
};

// The cases use status 1 for an image still to upload, 2 for one uploaded and 3 for one that
// failed.
ImageInfo image(const QString &address, int status, int index, const QString &key)
{
    ImageInfo info;
    info.address = address;
    info.status = status;
    info.index = index;
    info.key = key;
    return info;
}

// A commit as one line: "<examId> [long] q<id>[<key>:<status>:<where>...]",
// where is the file name of a local image or "srv:<name>" once uploaded.
QString commitText(const QJsonObject &commit)
{
    // An exam 5 whose question 1 holds a failed image with key a reads "5 long q1[a:3:a.png]".
    // Once uploaded it reads "5 q1[a:2:srv:a.png]".
    QStringList parts { QString::number(commit.value(QStringLiteral("examId")).toInt()) };
    if (commit.value(QStringLiteral("longTerm")).toBool())
        parts.append(QStringLiteral("long"));
    for (const QJsonValue &question : commit.value(QStringLiteral("questionList")).toArray()) {
        QStringList images;
        for (const QJsonValue &value :
             question.toObject().value(QStringLiteral("imgList")).toArray()) {
            const QJsonObject img = value.toObject();
            const QString url = img.value(QStringLiteral("imgUrl")).toString();
            // url() of an empty name is the common start of the server's addresses. What follows
            // it is the file name, so the text shows whether an image points to the server or to
            // the local disk.
            const QString where = url.startsWith(ExamUploadServer::url(QString()))
                    ? QStringLiteral("srv:") + url.mid(ExamUploadServer::url(QString()).size())
                    : QFileInfo(url).fileName();
            images.append(QStringLiteral("%1:%2:%3")
                                  .arg(img.value(QStringLiteral("imageKey")).toString())
                                  .arg(img.value(QStringLiteral("status")).toInt())
                                  .arg(where));
        }
        parts.append(QStringLiteral("q%1[%2]")
                             .arg(question.toObject().value(QStringLiteral("questionId")).toInt())
                             .arg(images.join(QLatin1Char(' '))));
    }
    return parts.join(QLatin1Char(' '));
}

QString json(const QJsonObject &object)
{
    // Compact, because the result is searched for exact pieces of text and compared with a logged
    // line.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

class tst_ExamUploadObject : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void changeExamImageItem_data();
    void changeExamImageItem();
    void startUploadQueuesWhatIsNotUploaded();
    void nothingGoesToThePageUntilSendingIsOn();
    void outcomeOfOneUpload_data();
    void outcomeOfOneUpload();
    void atMostThreeUploadsOfAnExamAtOnce();
    void twoExamsUploadAtOnce();
    void timedOutUploadFails();
    void retryQueuedWhileItsUploadRunsComesAfterIt();
    void lateResultOfADeletedImage_data();
    void lateResultOfADeletedImage();
    void imageQueuedAgainAfterDeletionJoins();
    void resultsOfAKeyWaitingBehindADeletion_data();
    void resultsOfAKeyWaitingBehindADeletion();
    void lateResultOfAnotherExam();
    void reloadCommand_data();
    void reloadCommand();
    void deleteCommand_data();
    void deleteCommand();
    void malformedCommandsAreIgnored();
    void missingFileIsNotQueued();
    void validCommit();
    void commitLoggedEscapedForThePage();
    void stores();

private:
    // Waits until no upload of these exams is queued or running.
    bool idle(std::initializer_list<int> examIds);

    std::unique_ptr<ExamUploadServer> m_server;
    // Declared after the server so that it is destroyed before it, also when cleanup() stops at a
    // failed check.
    std::unique_ptr<Registry> m_registry;
};

void tst_ExamUploadObject::init()
{
    qRegisterMetaType<ImageInfo>("ImageInfo");
    // Static, so the short time-out of one case would otherwise carry over to the next.
    ExamImageUploader::setUploadTimeout(40000);
    m_server = std::make_unique<ExamUploadServer>();
    m_registry = std::make_unique<Registry>();
}

void tst_ExamUploadObject::cleanup()
{
    m_server->server().dropHung();
    // These are the exams the cases upload for. Requests that hang are let go first, or their
    // uploads would keep the wait from ending.
    QVERIFY(idle({ 1, 2, 5 }));
    m_registry.reset();
    m_server.reset();
}

bool tst_ExamUploadObject::idle(std::initializer_list<int> examIds)
{
    // Processes events while it polls, for up to ten seconds, and gives false if an upload is
    // still open by then.
    const bool done = QTest::qWaitFor(
            [&] {
                for (int examId : examIds) {
                    if ((*m_registry)->isHaveUploadTask(examId))
                        return false;
                }
                return true;
            },
            10000);
    // An exam can have no upload left while its last result still waits on the registry's thread.
    // After this call the commit includes it.
    m_registry->sync();
    return done;
}

void tst_ExamUploadObject::changeExamImageItem_data()
{
    QTest::addColumn<QList<ImageInfo>>("images");
    QTest::addColumn<QList<int>>("questions");
    QTest::addColumn<QString>("commit");

    // The two lists run in parallel: image i goes to question i. Here the second image has the key
    // of the first, so one entry is left, with the new file and status.
    QTest::newRow("same key replaces")
            << QList<ImageInfo> { image("/x/a.png", 1, 0, "k"), image("/x/b.png", 3, 4, "k") }
            << QList<int> { 7, 7 } << "5 long q7[k:3:b.png]";
    QTest::newRow("other key appends")
            << QList<ImageInfo> { image("/x/a.png", 1, 0, "k"), image("/x/b.png", 1, 1, "m") }
            << QList<int> { 7, 7 } << "5 long q7[k:1:a.png m:1:b.png]";
    // A key is unique within its question only, so k may stand under both 7 and 8.
    QTest::newRow("new question appends")
            << QList<ImageInfo> { image("/x/a.png", 1, 0, "k"), image("/x/b.png", 1, 1, "k") }
            << QList<int> { 7, 8 } << "5 long q7[k:1:a.png] q8[k:1:b.png]";
    // The long-term flag is recomputed whenever the commit is built.
    QTest::newRow("all uploaded") << QList<ImageInfo> { image("https://files.test/a.png", 2, 0,
                                                              "k") }
                                  << QList<int> { 7 } << "5 q7[k:2:srv:a.png]";
}

void tst_ExamUploadObject::changeExamImageItem()
{
    QFETCH(QList<ImageInfo>, images);
    QFETCH(QList<int>, questions);
    QFETCH(QString, commit);

    // No upload is started by these calls, so the paths need not exist.
    for (int i = 0; i < images.size(); ++i)
        (*m_registry)->changeExamImageItem(5, questions[i], images[i]);
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()), commit);
    QVERIFY(!(*m_registry)->isHaveUploadTask(5));
}

void tst_ExamUploadObject::startUploadQueuesWhatIsNotUploaded()
{
    QSignalSpy committed(m_registry.get(), &Registry::committed);
    (*m_registry)->setSendToWeb(true);
    (*m_registry)->changeExamImageItem(5, 1, image(m_server->makeImage("a.png"), 1, 0, "a"));
    (*m_registry)->changeExamImageItem(5, 1, image(m_server->makeImage("b.png"), 2, 1, "b"));
    (*m_registry)->changeExamImageItem(5, 2, image(m_server->makeImage("c.png"), 3, 2, "c"));
    (*m_registry)->startUpload();
    // Both uploads have been queued by now, and the state stays true until the last of them is
    // done.
    QVERIFY((*m_registry)->checkUploadState());
    // One commit per finished upload: a with status 1 and c with status 3 are sent, b with status
    // 2 is not.
    QTRY_COMPARE(committed.size(), 2);
    QVERIFY(idle({ 5 }));

    QStringList uploaded = m_server->uploads(ExamUploadServer::nasPath());
    // The two uploads run side by side and may reach the server in either order.
    uploaded.sort();
    QCOMPARE(uploaded, (QStringList { "a.png", "c.png" }));
    QVERIFY(m_server->uploads(ExamUploadServer::cosPath()).isEmpty());
    const QString last = commitText(committed.last().at(0).toJsonObject());
    // The last commit holds both results. b keeps its local path, since its status already said
    // uploaded and nothing replaced the address.
    QCOMPARE(last, QStringLiteral("5 q1[a:2:srv:a.png b:2:b.png] q2[c:2:srv:c.png]"));
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()), last);
    QVERIFY(!(*m_registry)->checkUploadState());
}

void tst_ExamUploadObject::nothingGoesToThePageUntilSendingIsOn()
{
    QSignalSpy committed(m_registry.get(), &Registry::committed);
    QSignalSpy finished(m_registry.get(), &Registry::singleFinished);
    (*m_registry)->changeExamImageItem(5, 1, image(m_server->makeImage("a.png"), 1, 0, "a"));
    (*m_registry)->startUpload();
    QVERIFY(finished.wait());
    QVERIFY(idle({ 5 }));
    // A commit queued for this thread would be delivered here, so the count of 0 is not just a
    // matter of checking too early.
    QCoreApplication::processEvents();
    QCOMPARE(committed.size(), 0);
    // The result is still written into the commit information. Only its sending is held back.
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()),
             QStringLiteral("5 q1[a:2:srv:a.png]"));
}

void tst_ExamUploadObject::outcomeOfOneUpload_data()
{
    QTest::addColumn<ExamUploadServer::Fate>("fate");
    QTest::addColumn<bool>("cos");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("commit");

    // Two routes with three fates each, six rows in all.
    for (bool cos : { false, true }) {
        const char *route = cos ? "cos" : "nas";
        QTest::addRow("%s, accepted", route)
                << ExamUploadServer::Fate::Succeed << cos << true << "5 q1[a:2:srv:a.png]";
        QTest::addRow("%s, refused", route)
                << ExamUploadServer::Fate::Refuse << cos << false << "5 long q1[a:3:a.png]";
        // Accepted without an address: nothing the page could show.
        QTest::addRow("%s, no address", route)
                << ExamUploadServer::Fate::NoUrl << cos << false << "5 long q1[a:3:a.png]";
    }
}

void tst_ExamUploadObject::outcomeOfOneUpload()
{
    QFETCH(ExamUploadServer::Fate, fate);
    QFETCH(bool, cos);
    QFETCH(bool, success);
    QFETCH(QString, commit);

    m_server->setFate("a.png", fate);
    QSignalSpy committed(m_registry.get(), &Registry::committed);
    QSignalSpy finished(m_registry.get(), &Registry::singleFinished);
    (*m_registry)->setSendToWeb(true);
    // The same image is entered in the commit information and queued by hand, because
    // startUpload() offers no choice of route.
    ImageInfo info = image(m_server->makeImage("a.png"), 1, 0, "a");
    (*m_registry)->changeExamImageItem(5, 1, info);
    (*m_registry)->addUploadTask(5, 1, info, cos);
    QTRY_COMPARE(committed.size(), 1);
    // A failed upload is sent to the page as well, with status 3, the local file and the long-term
    // flag set.
    QCOMPARE(commitText(committed.at(0).at(0).toJsonObject()), commit);
    // The result comes from the upload's thread, the commit from the
    // registry's: either may reach this thread first.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 5);
    QCOMPARE(finished.at(0).at(1).toInt(), 1);
    QCOMPARE(finished.at(0).at(2).toBool(), success);
    QCOMPARE(finished.at(0).at(3).value<ImageInfo>().status, success ? 2 : 3);
}

void tst_ExamUploadObject::atMostThreeUploadsOfAnExamAtOnce()
{
    // The delay keeps requests open long enough to overlap. Six uploads, three at a time, need at
    // least two rounds of 150 ms.
    m_server->setDelay(150);
    QSignalSpy finished(m_registry.get(), &Registry::singleFinished);
    for (int i = 0; i < 6; ++i) {
        const QString name = QStringLiteral("%1.png").arg(i);
        (*m_registry)->changeExamImageItem(5, 1, image(m_server->makeImage(name), 1, i, name));
    }
    (*m_registry)->startUpload();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 6, 10000);
    m_registry->sync();
    // Exactly 3: a lower peak would mean that places stay unused, a higher one that the limit does
    // not hold.
    QCOMPARE(m_server->server().peakInFlight(ExamUploadServer::nasPath()), 3);
    QCOMPARE(m_server->uploads(ExamUploadServer::nasPath()).size(), 6);
    QVERIFY(!(*m_registry)->checkUploadState());
}

// Each exam has its own three; results of an exam the page is not editing
// reach the client but not the commit.
void tst_ExamUploadObject::twoExamsUploadAtOnce()
{
    m_server->setDelay(200);
    QSignalSpy finished(m_registry.get(), &Registry::singleFinished);
    QSignalSpy committed(m_registry.get(), &Registry::committed);
    (*m_registry)->setSendToWeb(true);
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("e1-%1.png").arg(i);
        (*m_registry)->changeExamImageItem(1, 1, image(m_server->makeImage(name), 1, i, name));
    }
    (*m_registry)->startUpload();
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("e2-%1.png").arg(i);
        // Exam 2 is queued directly and does not enter the commit information, which stays with
        // exam 1.
        ImageInfo info = image(m_server->makeImage(name), 1, i, name);
        (*m_registry)->addUploadTask(2, 1, info, false);
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 6, 10000);
    // Three for each exam make six open requests. A limit shared between exams would stop at
    // three.
    QCOMPARE(m_server->server().peakInFlight(ExamUploadServer::nasPath()), 6);
    int ofExam2 = 0;
    for (const auto &args : finished) {
        if (args.at(0).toInt() == 2) {
            ++ofExam2;
            QVERIFY(args.at(2).toBool());
        }
    }
    QCOMPARE(ofExam2, 3);
    // Six uploads finished but three commits were sent, one for each image of exam 1.
    QTRY_COMPARE(committed.size(), 3);
    // The images stand in the order in which they were added, whichever upload ended first.
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()),
             QStringLiteral("1 q1[e1-0.png:2:srv:e1-0.png e1-1.png:2:srv:e1-1.png "
                            "e1-2.png:2:srv:e1-2.png]"));
}

void tst_ExamUploadObject::timedOutUploadFails()
{
    ExamImageUploader::setUploadTimeout(100);
    m_server->setFate("a.png", ExamUploadServer::Fate::Hang);
    QSignalSpy finished(m_registry.get(), &Registry::singleFinished);
    (*m_registry)->changeExamImageItem(5, 1, image(m_server->makeImage("a.png"), 1, 0, "a"));
    (*m_registry)->startUpload();
    QVERIFY(finished.wait());
    QVERIFY(!finished.at(0).at(2).toBool());
    // The client's signal can arrive before the registry's thread has stored the failure, so the
    // commit is read after this.
    m_registry->sync();
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()),
             QStringLiteral("5 long q1[a:3:a.png]"));
}

void tst_ExamUploadObject::retryQueuedWhileItsUploadRunsComesAfterIt()
{
    m_server->setDelay(200);
    QSignalSpy finished(m_registry.get(), &Registry::singleFinished);
    (*m_registry)->changeExamImageItem(5, 1, image(m_server->makeImage("a.png"), 1, 0, "a"));
    (*m_registry)->startUpload();
    // Makes sure the first upload has reached the server, so the second start meets a running
    // upload and not a queued one.
    QTRY_COMPARE(m_server->server().inFlight(ExamUploadServer::nasPath()), 1);
    // The image is still "to upload": the client starts again.
    (*m_registry)->startUpload();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
    m_registry->sync();
    QCOMPARE(m_server->uploads(ExamUploadServer::nasPath()).size(), 2);
    // Two uploads but one open request at most: the second waited until the first had ended.
    QCOMPARE(m_server->server().peakInFlight(ExamUploadServer::nasPath()), 1);
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()),
             QStringLiteral("5 q1[a:2:srv:a.png]"));
}

void tst_ExamUploadObject::lateResultOfADeletedImage_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("commit");

    QTest::newRow("by key") << R"({"examId": 5, "questionId": 1, "imageKey": "a"})"
                            << "5 q1[b:2:srv:b.png]";
    // The exam named does not matter when everything is to be deleted: 99 still clears the images
    // of exam 5.
    QTest::newRow("all, named by another exam") << R"({"examId": 99, "deleteAll": true})"
                                                << "5";
}

// An upload still running when the page dropped its image does not bring
// the image back.
void tst_ExamUploadObject::lateResultOfADeletedImage()
{
    QFETCH(QString, command);
    QFETCH(QString, commit);

    m_server->setDelay(200);
    m_server->setFate("b.png", ExamUploadServer::Fate::Succeed);
    QSignalSpy finished(m_registry.get(), &Registry::singleFinished);
    (*m_registry)->changeExamImageItem(5, 1, image(m_server->makeImage("a.png"), 1, 0, "a"));
    (*m_registry)->startUpload();
    // The deletion has to come while a's request is open, so that its result is late.
    QTRY_COMPARE(m_server->server().inFlight(ExamUploadServer::nasPath()), 1);
    (*m_registry)->examDeleteEditImageItem(command, QString());
    // An image added after the command is kept.
    ImageInfo b = image(m_server->makeImage("b.png"), 1, 1, "b");
    (*m_registry)->changeExamImageItem(5, 1, b);
    (*m_registry)->addUploadTask(5, 1, b, false);
    // The client is still told about the deleted image's upload, so both results are awaited.
    QTRY_COMPARE(finished.size(), 2);
    QVERIFY(idle({ 5 }));
    // The column gives what the deletion leaves, "5" for the row that deletes all. Image b joins
    // afterwards, so both rows end with b alone.
    const QString expected = commit == "5" ? QStringLiteral("5 q1[b:2:srv:b.png]") : commit;
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()), expected);
}

void tst_ExamUploadObject::imageQueuedAgainAfterDeletionJoins()
{
    QSignalSpy finished(m_registry.get(), &Registry::singleFinished);
    (*m_registry)->changeExamImageItem(5, 1, image(m_server->makeImage("x.png"), 1, 9, "x"));
    (*m_registry)->examDeleteEditImageItem(R"({"examId": 5, "deleteAll": true})", QString());
    // Deleting all removes the questions but keeps the exam id, which is why a later result for
    // exam 5 can still join.
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()), QStringLiteral("5"));
    // The client queues an image of its own, not in the commit info.
    ImageInfo a = image(m_server->makeImage("a.png"), 1, 0, "a");
    (*m_registry)->addUploadTask(5, 3, a, true);
    QVERIFY(finished.wait());
    m_registry->sync();
    // The result creates question 3 and the entry for a, though neither was in the commit
    // information when the upload was queued.
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()),
             QStringLiteral("5 q3[a:2:srv:a.png]"));
}

void tst_ExamUploadObject::resultsOfAKeyWaitingBehindADeletion_data()
{
    QTest::addColumn<QString>("command");

    QTest::newRow("by key") << R"({"examId": 5, "questionId": 1, "imageKey": "k"})";
    QTest::newRow("all") << R"({"examId": 5, "deleteAll": true})";
}

// The page drops a picture and the client puts a new one under the same
// key while the registry's thread is busy: both results wait there, the
// dropped picture's first, and only the new picture reaches the page.
void tst_ExamUploadObject::resultsOfAKeyWaitingBehindADeletion()
{
    QFETCH(QString, command);

    QSignalSpy committed(m_registry.get(), &Registry::committed);
    QSignalSpy finished(m_registry.get(), &Registry::singleFinished);
    (*m_registry)->setSendToWeb(true);
    (*m_registry)->changeExamImageItem(5, 1, image(m_server->makeImage("first.png"), 1, 0, "k"));
    {
        // Holds the registry's thread until the end of the block, so results pile up there instead
        // of being applied one by one.
        ThreadBlocker busy(m_registry->get());
        (*m_registry)->startUpload();
        // Arrives although the registry's thread is blocked, since this signal comes from the
        // upload's thread.
        QVERIFY(finished.wait());
        (*m_registry)->examDeleteEditImageItem(command, QString());
        (*m_registry)
                ->changeExamImageItem(5, 1, image(m_server->makeImage("second.png"), 1, 0, "k"));
        (*m_registry)->startUpload();
        // Now both results wait on the blocked thread under the same exam, question and key, so
        // the key alone cannot tell the dropped picture from the new one.
        QTRY_COMPARE(finished.size(), 2);
    }
    QVERIFY(idle({ 5 }));
    QCOMPARE(m_server->uploads(ExamUploadServer::nasPath()),
             (QStringList { "first.png", "second.png" }));
    // The first result is discarded without a commit of its own, so the page does not see
    // first.png at all.
    QTRY_COMPARE(committed.size(), 1);
    QCOMPARE(commitText(committed.at(0).at(0).toJsonObject()),
             QStringLiteral("5 q1[k:2:srv:second.png]"));
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()),
             QStringLiteral("5 q1[k:2:srv:second.png]"));
}

void tst_ExamUploadObject::lateResultOfAnotherExam()
{
    m_server->setDelay(200);
    QSignalSpy finished(m_registry.get(), &Registry::singleFinished);
    (*m_registry)->changeExamImageItem(1, 1, image(m_server->makeImage("a.png"), 1, 0, "a"));
    (*m_registry)->startUpload();
    // Exam 1's upload must be running before the page moves on, or there would be no late result.
    QTRY_COMPARE(m_server->server().inFlight(ExamUploadServer::nasPath()), 1);
    // The page moves on to exam 2 before exam 1's upload ends.
    (*m_registry)->examDeleteEditImageItem(R"({"deleteAll": true})", QString());
    (*m_registry)->changeExamImageItem(2, 1, image("/x/b.png", 1, 0, "a"));
    QVERIFY(finished.wait());
    QVERIFY(idle({ 1 }));
    // Both exams use question 1 and key a, so the exam id alone keeps the late result off the new
    // image, which still has status 1 and its local file.
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()),
             QStringLiteral("2 long q1[a:1:b.png]"));
}

void tst_ExamUploadObject::reloadCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("uploaded");

    // a.png failed and belongs to question 1 of exam 5, so the command uploads it again. The same
    // command with its ids written as text must do the same.
    QTest::newRow("failed images of the question")
            << R"({"examId": 5, "questionId": 1})" << QStringList { "a.png" };
    QTest::newRow("numbers as text")
            << R"({"examId": "5", "questionId": "1"})" << QStringList { "a.png" };
    // The image of question 2 has status 2, so there is nothing to repeat.
    QTest::newRow("all uploaded") << R"({"examId": 5, "questionId": 2})" << QStringList();
    QTest::newRow("another exam") << R"({"examId": 6, "questionId": 1})" << QStringList();
}

void tst_ExamUploadObject::reloadCommand()
{
    QFETCH(QString, command);
    QFETCH(QStringList, uploaded);

    (*m_registry)->changeExamImageItem(5, 1, image(m_server->makeImage("a.png"), 3, 0, "a"));
    (*m_registry)->changeExamImageItem(5, 2, image(m_server->makeImage("b.png"), 2, 1, "b"));
    (*m_registry)->examFailEditImgsReloadUpload(command, QStringLiteral("cb"));
    // Returns at once for the rows that queue nothing, and the list of uploads is then empty.
    QVERIFY(idle({ 5 }));
    QCOMPARE(m_server->uploads(ExamUploadServer::nasPath()), uploaded);
}

void tst_ExamUploadObject::deleteCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("commit");

    // Question 2 also has an image with key a. It stays, because the command names question 1.
    QTest::newRow("by key") << R"({"examId": 5, "questionId": 1, "imageKey": "a"})"
                            << "5 long q1[b:1:b.png] q2[a:1:c.png]";
    // A key given as a number matches nothing, and the command leaves the images as they were.
    QTest::newRow("key not text") << R"({"examId": 5, "questionId": 1, "imageKey": 1})"
                                  << "5 long q1[a:1:a.png b:1:b.png] q2[a:1:c.png]";
    QTest::newRow("another exam") << R"({"examId": 6, "questionId": 1, "imageKey": "a"})"
                                  << "5 long q1[a:1:a.png b:1:b.png] q2[a:1:c.png]";
    // The flag is accepted as the text "true" too, and the exam id 6 does not limit what is
    // deleted.
    QTest::newRow("all") << R"({"examId": 6, "deleteAll": "true"})"
                         << "5";
    QTest::newRow("ids as digits") << R"({"examId": "5", "questionId": "1", "imageKey": "a"})"
                                   << "5 long q1[b:1:b.png] q2[a:1:c.png]";
    // 2^32 + 5 is no int, not the exam 5 its low bits name.
    QTest::newRow("exam past an int")
            << R"({"examId": 4294967301, "questionId": 1, "imageKey": "a"})"
            << "5 long q1[a:1:a.png b:1:b.png] q2[a:1:c.png]";
    // An id far outside the range of an int does not stop a command that deletes everything.
    QTest::newRow("all, whatever the exam") << R"({"examId": 1e30, "deleteAll": true})"
                                            << "5";
}

void tst_ExamUploadObject::deleteCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, commit);

    (*m_registry)->changeExamImageItem(5, 1, image("/x/a.png", 1, 0, "a"));
    (*m_registry)->changeExamImageItem(5, 1, image("/x/b.png", 1, 1, "b"));
    (*m_registry)->changeExamImageItem(5, 2, image("/x/c.png", 1, 2, "a"));
    (*m_registry)->examDeleteEditImageItem(command, QString());
    // The flag "long" goes with the last image: with all deleted just the exam id is left.
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()), commit);
}

void tst_ExamUploadObject::malformedCommandsAreIgnored()
{
    (*m_registry)->changeExamImageItem(5, 1, image(m_server->makeImage("a.png"), 3, 0, "a"));
    // The message has to be announced before the call that logs it, and the case fails if it does
    // not come, so this also checks that the bad text was noticed.
    QTest::ignoreMessage(QtInfoMsg, "parse json error!");
    (*m_registry)->examFailEditImgsReloadUpload(QStringLiteral("{\"examId\": 5,"), QString());
    QTest::ignoreMessage(QtInfoMsg, "parse json error!");
    (*m_registry)->examDeleteEditImageItem(QStringLiteral("deleteAll"), QString());
    // The image has status 3, so a reload command that got through would have queued it.
    QVERIFY(!(*m_registry)->isHaveUploadTask(5));
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()),
             QStringLiteral("5 long q1[a:3:a.png]"));
}

void tst_ExamUploadObject::missingFileIsNotQueued()
{
    // The commit information accepts a path without a file. The check for the file comes when the
    // upload is queued.
    ImageInfo info = image(QStringLiteral("/nonexistent/a.png"), 1, 0, "a");
    (*m_registry)->changeExamImageItem(5, 1, info);
    QTest::ignoreMessage(QtInfoMsg, "image file is not exist /nonexistent/a.png");
    (*m_registry)->addUploadTask(5, 1, info, false);
    QVERIFY(!(*m_registry)->isHaveUploadTask(5));
    // The refused task leaves the image as it was, still to upload rather than failed.
    QCOMPARE(commitText((*m_registry)->getCommitExamEditImgsInfo()),
             QStringLiteral("5 long q1[a:1:a.png]"));
}

void tst_ExamUploadObject::validCommit()
{
    // With no exam entered yet there is nothing to commit.
    QVERIFY(!(*m_registry)->isValidCommitExamEditImgsInfo());
    (*m_registry)->changeExamImageItem(5, 1, image("/x/a.png", 1, 0, "a"));
    (*m_registry)->changeExamImageItem(5, 2, image("/x/b.png", 1, 1, "b"));
    // Local images that are not yet uploaded do not make the commit invalid.
    QVERIFY((*m_registry)->isValidCommitExamEditImgsInfo());
    (*m_registry)
            ->examDeleteEditImageItem(R"({"examId": 5, "questionId": 1, "imageKey": "a"})",
                                      QString());
    // Question 1 has lost its only image. That makes the whole commit invalid, although question 2
    // still has one.
    QVERIFY(!(*m_registry)->isValidCommitExamEditImgsInfo());
}

// The log line is the text the page callback gets: backslashes doubled and
// single quotes escaped.
void tst_ExamUploadObject::commitLoggedEscapedForThePage()
{
    // Set up before the upload starts, so that the line logged for its result is caught.
    MessageCapture capture;
    QSignalSpy finished(m_registry.get(), &Registry::singleFinished);
    // The key holds one quote and one backslash. JSON writes the backslash as two, and the
    // escaping for the page makes four of them and puts one before the quote.
    const QString key = QStringLiteral("it's a\\b");
    (*m_registry)->changeExamImageItem(5, 1, image(m_server->makeImage("a.png"), 1, 0, key));
    (*m_registry)->startUpload();
    QVERIFY(finished.wait());
    QVERIFY(idle({ 5 }));
    const QString commit = json((*m_registry)->getCommitExamEditImgsInfo());
    const QString inJson = QStringLiteral("\"imageKey\":\"it's a\\\\b\"");
    QVERIFY(commit.contains(inJson));
    QString escaped = commit;
    // Backslashes come first. The other way round, the backslash put before each quote would
    // itself be doubled.
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    escaped.replace(QLatin1String("'"), QLatin1String("\\'"));
    const QString forThePage = QStringLiteral("\"imageKey\":\"it\\'s a\\\\\\\\b\"");
    // A check on the test's own escaping, so the comparison below cannot pass on a text in which
    // nothing was escaped.
    QVERIFY(escaped.contains(forThePage));
    // Sending to the page is off in this case, and the line is logged all the same.
    QTRY_VERIFY(capture.messages().contains(escaped));
}

void tst_ExamUploadObject::stores()
{
    ExamUploadObject &r = *m_registry->get();
    // Two entries carry 11 as a number and one carries 12 as text, so that removal by id meets a
    // duplicate and both ways of writing an id.
    const QJsonArray images { QJsonObject { { "fileId_source", 11 } },
                              QJsonObject { { "fileId_source", "12" } },
                              QJsonObject { { "fileId_source", 11 } } };
    QVERIFY(r.getExamImages("e").isEmpty());
    r.changeExamImages("e", images);
    // Changing does not create: an exam without stored images stays empty until addExamImages() is
    // called.
    QVERIFY(r.getExamImages("e").isEmpty());
    r.addExamImages("e", images);
    QCOMPARE(r.getExamImageItem("e", 1), images.at(1).toObject());
    // An index past the end, here 3 of 3 entries, gives an empty object, and so does an unknown
    // exam.
    QVERIFY(r.getExamImageItem("e", 3).isEmpty());
    QVERIFY(r.getExamImageItem("other", 0).isEmpty());
    // Given text, the call removes by file id: "11" matches the number 11 and takes both entries,
    // the first and the third.
    r.removeExamImageItem("e", QStringLiteral("11"));
    QCOMPARE(r.getExamImages("e"), QJsonArray { images.at(1) });
    // Given a number, the overload removes by position, here the one entry left.
    r.removeExamImageItem("e", 0);
    QVERIFY(r.getExamImages("e").isEmpty());
    QTest::ignoreMessage(QtInfoMsg, "delete homeowork item, but the item is not exist \"none\" 0");
    r.removeExamImageItem("none", 0);
    r.removeExamImages("e");
    r.changeExamImages("e", images);
    // After the removal the exam is unknown again, so changing it has no effect, just as at the
    // start.
    QVERIFY(r.getExamImages("e").isEmpty());

    r.addOldExamImages("e", images);
    // The old images are a store of their own: they are filled here while the current images of
    // the same exam are empty.
    QCOMPARE(r.getOldExamImages("e"), images);
    r.removeOldExamImages("e");
    QVERIFY(r.getOldExamImages("e").isEmpty());

    // An exam without a course gives an empty string.
    QCOMPARE(r.getCourseIdByExamId("e"), QString());
    r.setCourseIdForExamId("e", "c1");
    QCOMPARE(r.getCourseIdByExamId("e"), QStringLiteral("c1"));
}

ORV_TEST_MAIN(tst_ExamUploadObject)
#include "tst_examuploadobject.moc"
