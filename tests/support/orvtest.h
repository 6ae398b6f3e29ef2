#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <QtTest>

#include <atomic>

class QLabel;

namespace OrvTest {

// Process set-up that must happen before the application object exists:
// the web engine's shared GL contexts and its sandbox switch when root.
void prepareEnvironment();
// Catalogues installed and settings in a private temporary folder.
void prepareApplication(QApplication &app);
// The temporary folder that holds this run's settings.
QString settingsDirectory();
// A fresh, empty settings folder for one test case.
void resetSettings();
// Aborts the requests the client's HTTP helpers still have in flight, so
// that those of a test that ended never reach the loopback server during
// the next, where they would count as its own.
void abortHttpRequests();
// Whether every request the client's HTTP helpers started has finished and
// its reply was handled: a case waits on it (QTRY_VERIFY) for answers the
// code under test acts on, or before the next case clears the server's log.
bool httpRequestsDone();
// Folder of the test's own data files (tests/<subsystem>/data).
QString dataPath(const QString &fileName = QString());
// A sample clip made by the build ("red.mp4" ...; tests registered with MEDIA).
QString mediaPath(const QString &fileName);
// The mean colour of an image (of its centre half, away from edge artefacts
// of video coding); invalid for a null image.
QColor meanColor(const QImage &image);
// "red", "green" or "blue" for an image of mostly that colour (as the
// sample clips of those names decode), "null" for a null image, else "mixed".
QString colorName(const QImage &image);
// Which frame of the sample clip "ramp.mp4" an image shows (its frame N
// has the luma 16 + 10 N, which video's limited range shows as grey 11.6 N).
int rampFrameNumber(const QImage &image);
// What a reader sees of a label: its text as written, or, where the label
// shows it as rich text (by its format, or by the text's look in the
// automatic one), the characters that the markup leaves (a picture reads
// as U+FFFC, a non-breaking space as a space).
QString shownText(const QLabel *label);
// Waits up to 5 s for done, as a thread busy elsewhere would: taking no
// events and learning of done through nothing that orders memory, so that
// the thread sanitizer sees only what a hand-over between threads orders
// itself. False when done never came.
bool waitBusily(const std::atomic<bool> &done);

// Qt's own warnings of a call it could not carry out (a negative size, a
// connection to nothing, a child across threads, painting on nothing ...)
// point at a fault in the calling code. The test main fails the running
// test function on each one; one that comes from another thread, or when
// no test function runs, fails the run when it ends.
bool isInvalidCallWarning(const QString &message);
// The running test function provokes a warning matching pattern on
// purpose: it is expected once, and Qt Test fails the function when it
// does not come (QTest::ignoreMessage).
void expectInvalidCallWarning(const QRegularExpression &pattern);
// QTest::qExec with that guard.
int exec(QObject *testObject, int argc, char **argv);

} // namespace OrvTest

#define ORV_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        OrvTest::prepareEnvironment();                                                             \
        QApplication app(argc, argv);                                                              \
        OrvTest::prepareApplication(app);                                                          \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return OrvTest::exec(&tc, argc, argv);                                                     \
    }
