/*
 * Exercises the Windows library loading and message posting calls as they work on Qt and shared
 * objects. A posted message is kept by the WindowMessageQueue singleton and reaches its widget as
 * a WindowMessageEvent once the event loop runs, where MessageRecorder catches it as an event
 * filter. A message without a window stays in the queue's unaddressed list. Since the queue
 * outlives a test, init() empties it first.
 */
#include "orvtest.h"

#include "loadedmodules.h"
#include "windowmessageevent.h"
#include "windowmessagequeue.h"
#include "windows.h"

#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <thread>

namespace {

// Keeps the window messages a widget receives and the thread they came on.
class MessageRecorder : public QObject
{
public:
    struct Received
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        QThread *thread;
    };
    QList<Received> received;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type must be checked before the cast, because static_cast does not verify what kind
        // of event this is.
        if (event->type() == WindowMessageEvent::eventType()) {
            auto *message = static_cast<WindowMessageEvent *>(event);
            received.append({ message->message(), message->wParam(), message->lParam(),
                              QThread::currentThread() });
            // Returning true ends delivery here, so the widget itself does not handle the message.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

HWND windowOf(QWidget &widget)
{
    // winId() creates the native window if there is none yet, so a widget that was never shown
    // still has a handle to post to.
    return reinterpret_cast<HWND>(widget.winId());
}

} // namespace

class tst_WinApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void loadsByPathResolvesAndFrees();
    void missingLibraryGivesNull();
    void workingDirectorySearch_data();
    void workingDirectorySearch();
    void postedMessageReachesTheWidget();
    void postFromAnotherThreadArrivesOnTheGuiThread();
    void postToNoWindowIsKeptUnaddressed();
    void keepsOnlyTheLatestMessages();
};

void tst_WinApi::init()
{
    // Events left over from the previous test are delivered before the kept messages are dropped,
    // so that neither turns up in the next test's counts.
    QCoreApplication::processEvents();
    WindowMessageQueue::instance()->clear();
}

void tst_WinApi::loadsByPathResolvesAndFrees()
{
    HMODULE module = LoadLibraryA(SAMPLE_LIBRARY_FILE);
    QVERIFY(module);
    QCOMPARE(LoadedModules::names().size(), 1);
    QVERIFY(GetProcAddress(module, "GetDeviceInfo"));
    QVERIFY(!GetProcAddress(module, "NoSuchEntry"));
    QVERIFY(!GetProcAddress(nullptr, "GetDeviceInfo"));
    QCOMPARE(FreeLibrary(module), TRUE);
    QVERIFY(LoadedModules::names().isEmpty());
    QCOMPARE(FreeLibrary(nullptr), FALSE);
}

void tst_WinApi::missingLibraryGivesNull()
{
    QVERIFY(!LoadLibraryA("NoSuchLibrary.dll"));
    QVERIFY(!LoadLibraryExA("NoSuchLibrary.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
    QVERIFY(!LoadLibraryA(""));
    QVERIFY(!LoadLibraryA(nullptr));
}

void tst_WinApi::workingDirectorySearch_data()
{
    QTest::addColumn<bool>("plain");
    QTest::addColumn<bool>("found");

    QTest::newRow("LoadLibraryA searches it") << true << true;
    QTest::newRow("default dirs never do") << false << false;
}

void tst_WinApi::workingDirectorySearch()
{
    QFETCH(bool, plain);
    QFETCH(bool, found);

    QTemporaryDir dir;
    // The file is copied as libPlanted.so but asked for as Planted.dll, so the lookup has to
    // translate the Windows name into the shared object's name.
    QVERIFY(QFile::copy(QStringLiteral(SAMPLE_LIBRARY_FILE), dir.filePath("libPlanted.so")));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    HMODULE module = plain
            ? LoadLibraryA("Planted.dll")
            : LoadLibraryExA("Planted.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    // Restored before the comparison, because a failing QCOMPARE returns at once and would leave
    // the process in a directory that is about to be removed.
    QDir::setCurrent(before);
    QCOMPARE(module != nullptr, found);
    // In the row where nothing is found module is null, which FreeLibrary answers with FALSE.
    FreeLibrary(module);
}

void tst_WinApi::postedMessageReachesTheWidget()
{
    QWidget widget;
    MessageRecorder recorder;
    widget.installEventFilter(&recorder);
    QSignalSpy posted(WindowMessageQueue::instance(), &WindowMessageQueue::messagePosted);

    QCOMPARE(PostMessageW(windowOf(widget), WM_USER + 50, 1077, 3), TRUE);
    // Posted, not sent: nothing arrives before the event loop runs.
    QVERIFY(recorder.received.isEmpty());
    QTRY_COMPARE(recorder.received.size(), 1);
    // WM_USER is 1024, so WM_USER + 50 arrives as 1074.
    QCOMPARE(recorder.received.at(0).message, UINT(1074));
    QCOMPARE(recorder.received.at(0).wParam, WPARAM(1077));
    QCOMPARE(recorder.received.at(0).lParam, LPARAM(3));
    QCOMPARE(posted.size(), 1);
    QCOMPARE(posted.at(0).at(0).toULongLong(), quint64(widget.winId()));
}

void tst_WinApi::postFromAnotherThreadArrivesOnTheGuiThread()
{
    QWidget widget;
    MessageRecorder recorder;
    widget.installEventFilter(&recorder);
    const HWND window = windowOf(widget);
    BOOL result = FALSE;
    std::thread sdk([&] {
        for (int key = 1; key <= 3; ++key)
            result = PostMessageW(window, WM_USER + 50, 1077, key);
    });
    // Joining before the event loop runs means the three messages are already posted when delivery
    // starts, and result can be read without a race. It holds the outcome of the last post.
    sdk.join();
    QCOMPARE(result, TRUE);
    QTRY_COMPARE(recorder.received.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(recorder.received.at(i).lParam, LPARAM(i + 1));
        QCOMPARE(recorder.received.at(i).thread, QThread::currentThread());
    }
}

void tst_WinApi::postToNoWindowIsKeptUnaddressed()
{
    QSignalSpy posted(WindowMessageQueue::instance(), &WindowMessageQueue::messagePosted);
    QCOMPARE(PostMessageW(nullptr, WM_USER + 50, 1075, 1), TRUE);
    // wait() counts signals that arrive while it runs, so this also requires messagePosted to come
    // after PostMessageW has returned.
    QVERIFY(posted.wait(2000));
    const QList<PostedWindowMessage> unaddressed = WindowMessageQueue::instance()->unaddressed();
    QCOMPARE(unaddressed.size(), 1);
    QCOMPARE(unaddressed.at(0).wParam, WPARAM(1075));
}

void tst_WinApi::keepsOnlyTheLatestMessages()
{
    const int limit = WindowMessageQueue::keptLimit();
    for (int i = 0; i < limit + 10; ++i)
        PostMessageW(nullptr, WM_USER, 0, i);
    const QList<PostedWindowMessage> kept = WindowMessageQueue::instance()->messages();
    QCOMPARE(kept.size(), limit);
    // The messages are numbered 0 to limit + 9. Dropping the oldest ten, 0 to 9, leaves 10 as the
    // first.
    QCOMPARE(kept.first().lParam, LPARAM(10));
    QCOMPARE(kept.last().lParam, LPARAM(limit + 9));
}

ORV_TEST_MAIN(tst_WinApi)
#include "tst_winapi.moc"
