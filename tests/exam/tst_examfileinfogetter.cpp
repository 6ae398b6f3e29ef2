#include "orvtest.h"

#include "exam/examfileinfogetter.h"

#include <QElapsedTimer>

namespace {

constexpr int kDelay = 150;

const ExamFileInfoGetterResult kFailure(false, 0, QJsonArray());

} // namespace

class tst_ExamFileInfoGetter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void waitsFortySecondsUnlessTold();
    void oneAnswerPerCall();
    void eachCallAnsweredAFullDelayAfterIt();
    void askingAgainFromTheAnswer();
};

void tst_ExamFileInfoGetter::initTestCase()
{
    qRegisterMetaType<ExamFileInfoGetterResult>("ExamFileInfoGetterResult");
}

void tst_ExamFileInfoGetter::cleanupTestCase()
{
    ExamFileInfoGetter::setTimeout(40000);
}

void tst_ExamFileInfoGetter::waitsFortySecondsUnlessTold()
{
    QCOMPARE(ExamFileInfoGetter::timeout(), 40000);
    ExamFileInfoGetter getter;
    QSignalSpy finished(&getter, &ExamFileInfoGetter::signalGetFinish);
    getter.getFileInfo({ QStringLiteral("a.pdf") });
    QVERIFY(!finished.wait(100));
}

// The client's getter answered every 40 s for as long as it lived, and
// once more per further call: each call gets its one failure, no more.
void tst_ExamFileInfoGetter::oneAnswerPerCall()
{
    ExamFileInfoGetter::setTimeout(kDelay);
    ExamFileInfoGetter getter;
    QSignalSpy finished(&getter, &ExamFileInfoGetter::signalGetFinish);
    getter.getFileInfo({ QStringLiteral("a.pdf"), QStringLiteral("b.mp4") });
    QVERIFY(finished.wait());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).value<ExamFileInfoGetterResult>(), kFailure);
    QVERIFY(!finished.wait(3 * kDelay));

    getter.getFileInfo({});
    getter.getFileInfo({ QStringLiteral("c.doc") });
    QTRY_COMPARE(finished.size(), 3);
    QVERIFY(!finished.wait(3 * kDelay));
    QCOMPARE(finished.size(), 3);
}

void tst_ExamFileInfoGetter::eachCallAnsweredAFullDelayAfterIt()
{
    // The second call comes two thirds into the first one's wait; the
    // first answer still comes when that wait ends, well before the
    // second one's.
    const int timeout = 4 * kDelay;
    ExamFileInfoGetter::setTimeout(timeout);
    ExamFileInfoGetter getter;
    QElapsedTimer clock;
    QList<qint64> answeredAt;
    connect(&getter, &ExamFileInfoGetter::signalGetFinish, this,
            [&] { answeredAt.append(clock.elapsed()); });
    clock.start();
    getter.getFileInfo({});
    QTRY_VERIFY_WITH_TIMEOUT(clock.elapsed() >= timeout * 2 / 3, timeout);
    const qint64 secondCall = clock.elapsed();
    // A second call must not restart the first one's wait.
    getter.getFileInfo({});
    QTRY_COMPARE(answeredAt.size(), 2);
    QVERIFY2(answeredAt[0] >= timeout, qPrintable(QString::number(answeredAt[0])));
    QVERIFY2(answeredAt[0] < secondCall + timeout, qPrintable(QString::number(answeredAt[0])));
    QVERIFY2(answeredAt[1] >= secondCall + timeout, qPrintable(QString::number(answeredAt[1])));
}

void tst_ExamFileInfoGetter::askingAgainFromTheAnswer()
{
    ExamFileInfoGetter::setTimeout(kDelay / 3);
    ExamFileInfoGetter getter;
    int answers = 0;
    connect(&getter, &ExamFileInfoGetter::signalGetFinish, this, [&] {
        if (++answers < 3)
            getter.getFileInfo({});
    });
    QSignalSpy finished(&getter, &ExamFileInfoGetter::signalGetFinish);
    getter.getFileInfo({});
    QTRY_COMPARE(answers, 3);
    QVERIFY(!finished.wait(kDelay));
    QCOMPARE(answers, 3);
}

ORV_TEST_MAIN(tst_ExamFileInfoGetter)
#include "tst_examfileinfogetter.moc"
