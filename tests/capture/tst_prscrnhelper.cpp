/*
 * Runs whole captures through the PrScrnHelper singleton on the in-process overlay and checks what
 * the requester and the front end's signals report. A case starts a capture with a local
 * Requester, drives the overlay through the CaptureTest helpers, and waits for the picture instead
 * of expecting it at once. The front end outlives the cases, so cleanup() has to bring it back to
 * idle, or the next start() would be refused. The last cases cover the connection to PrScrnProxy
 * and the scaling decision, fed from a replaced monitor table.
 */
#include "capture/prscrnhelper.h"
#include "capture/rubberband.h"
#include "capture/screenshotwidget.h"

#include "capturetestsupport.h"
#include "displaymonitors.h"
#include "orvtest.h"
#include "prscrnproxy.h"
#include "requester.h"

#include <QDialog>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

using ScreenShot::ScreenshotWidget;

Q_DECLARE_METATYPE(DisplayMonitor)

// The front end where no display is scaled: every capture runs on the
// in-process overlay, and the requester gets exactly one picture.
class tst_PrScrnHelper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void noProgramWithoutScaling();
    void acceptDeliversOnePicture();
    void cancelDeliversAnEmptyPicture();
    void cancelWhileIdleDoesNothing();
    void secondRequestWhileOneRuns();
    void nullReceiverIsRefused();
    void hideClassroom();
    void modalDialogMakesTheOverlayModal();
    void proxyIsConnectedOnce();
    void isScreenScaled_data();
    void isScreenScaled();

private:
    ScreenshotWidget *overlayWithDesktop();

    QTemporaryDir m_temp;
    std::unique_ptr<CaptureTest::GrabRecorder> m_grabs;
};

void tst_PrScrnHelper::initTestCase()
{
    // Set before the first capture: on Unix QDir::tempPath() reads TMPDIR, so files written there
    // go when m_temp is destroyed.
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    m_grabs = std::make_unique<CaptureTest::GrabRecorder>();
}

void tst_PrScrnHelper::cleanup()
{
    // Some cases return with a capture still running, such as noProgramWithoutScaling(), and their
    // Requester is already destroyed by now. Without this cancel the next case's start() would
    // count as a second capture.
    PrScrnHelper::instance().cancelCapture();
    CaptureTest::closeOverlays();
    DisplayMonitors::clearTable();
    QVERIFY(!PrScrnHelper::instance().isCapturing());
}

// Null when the overlay does not open or the desktop is not delivered, so callers check it before
// use. The fill is one flat colour, (0, 128, 128), which lets a case recognise a cropped result by
// a single pixel.
ScreenshotWidget *tst_PrScrnHelper::overlayWithDesktop()
{
    ScreenshotWidget *overlay = CaptureTest::openOverlay();
    if (!overlay)
        return nullptr;
    QPixmap desktop(overlay->size());
    desktop.fill(Qt::darkCyan);
    return CaptureTest::giveDesktop(overlay, *m_grabs, desktop) ? overlay : nullptr;
}

void tst_PrScrnHelper::noProgramWithoutScaling()
{
    PrScrnHelper &front = PrScrnHelper::instance();
    QVERIFY(!PrScrnHelper::isScreenScaled());
    QVERIFY(!front.findChild<QProcess *>());
    Requester r;
    front.start(QSize(1920, 1080), true, false, &r, Requester::member);
    QVERIFY(CaptureTest::openOverlay());
    QVERIFY(!front.findChild<QProcess *>());
}

void tst_PrScrnHelper::acceptDeliversOnePicture()
{
    PrScrnHelper &front = PrScrnHelper::instance();
    QSignalSpy ok(&front, &PrScrnHelper::ok);
    QSignalSpy cancel(&front, &PrScrnHelper::cancel);
    Requester r;
    front.start(QSize(), false, false, &r, Requester::member);
    QVERIFY(front.isCapturing());
    ScreenshotWidget *overlay = overlayWithDesktop();
    QVERIFY(overlay);
    // Both corners belong to the selection: 109 - 10 + 1 = 100 wide and 69 - 20 + 1 = 50 high.
    CaptureTest::drag(overlay, QPoint(10, 20), QPoint(109, 69));
    overlay->ok();
    QVERIFY(!front.isCapturing());
    QTRY_COMPARE(r.pictures.size(), 1);
    QCOMPARE(r.pictures.first().size(), QSize(100, 50));
    // Read back from the JPEG result file.
    const QColor shown = r.pictures.first().toImage().pixelColor(50, 25);
    // JPEG is lossy, so the sum of the three channel differences from Qt::darkCyan only has to
    // stay under 8.
    QVERIFY(qAbs(shown.red() - 0) + qAbs(shown.green() - 128) + qAbs(shown.blue() - 128) < 8);
    QCOMPARE(ok.count(), 1);
    QCOMPARE(ok.first().first().value<QPixmap>().size(), QSize(100, 50));
    // The overlay's closing report reaches no requester.
    QCOMPARE(cancel.count(), 1);
    // Gives a second, queued delivery the chance to arrive before the count is read again.
    QCoreApplication::processEvents();
    QCOMPARE(r.pictures.size(), 1);
}

void tst_PrScrnHelper::cancelDeliversAnEmptyPicture()
{
    PrScrnHelper &front = PrScrnHelper::instance();
    QSignalSpy cancel(&front, &PrScrnHelper::cancel);
    Requester r;
    front.start(QSize(), false, false, &r, Requester::member);
    QVERIFY(overlayWithDesktop());
    front.cancelCapture();
    QVERIFY(!ScreenshotWidget::isCapturing());
    QVERIFY(!front.isCapturing());
    QTRY_COMPARE(r.pictures.size(), 1);
    QVERIFY(r.pictures.first().isNull());
    QCOMPARE(cancel.count(), 1);
}

void tst_PrScrnHelper::cancelWhileIdleDoesNothing()
{
    PrScrnHelper &front = PrScrnHelper::instance();
    QSignalSpy cancel(&front, &PrScrnHelper::cancel);
    QSignalSpy finished(&front, &PrScrnHelper::signalFinished);
    // With no capture running there is no requester to answer, so neither cancel nor
    // signalFinished may be emitted.
    front.cancelCapture();
    QCOMPARE(cancel.count(), 0);
    QCOMPARE(finished.count(), 0);
}

void tst_PrScrnHelper::secondRequestWhileOneRuns()
{
    PrScrnHelper &front = PrScrnHelper::instance();
    CaptureTest::LogRecorder log;
    Requester first;
    Requester second;
    front.start(QSize(), false, false, &first, Requester::member);
    // Refused with a log entry: the first capture goes on, and the second requester gets no
    // picture, not even an empty one.
    front.start(QSize(), false, false, &second, Requester::member);
    QVERIFY(log.contains(QStringLiteral("is capturing")));
    QVERIFY(overlayWithDesktop());
    front.cancelCapture();
    QTRY_COMPARE(first.pictures.size(), 1);
    QCoreApplication::processEvents();
    QVERIFY(second.pictures.isEmpty());
}

void tst_PrScrnHelper::nullReceiverIsRefused()
{
    CaptureTest::LogRecorder log;
    PrScrnHelper::instance().start(QSize(), false, false, nullptr, Requester::member);
    QVERIFY(log.contains(QStringLiteral("_receiver is null")));
    QVERIFY(!PrScrnHelper::instance().isCapturing());
    QVERIFY(!CaptureTest::openOverlay());
}

void tst_PrScrnHelper::hideClassroom()
{
    PrScrnHelper &front = PrScrnHelper::instance();
    QSignalSpy screenshot(&front, &PrScrnHelper::screenshot);
    QSignalSpy cancel(&front, &PrScrnHelper::cancel);
    Requester r;
    front.start(QSize(), true, false, &r, Requester::member, true);
    ScreenshotWidget *overlay = overlayWithDesktop();
    QVERIFY(overlay);
    // On the overlay, hiding ends as a cancel with a null picture in addition to the screenshot
    // signal. The capture program's hide result in tst_prscrnprogram.cpp differs: it emits
    // screenshot alone and delivers nothing.
    overlay->hideScreenshot();
    QCOMPARE(screenshot.count(), 1);
    QCOMPARE(cancel.count(), 1);
    QTRY_COMPARE(r.pictures.size(), 1);
    QVERIFY(r.pictures.first().isNull());
}

void tst_PrScrnHelper::modalDialogMakesTheOverlayModal()
{
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    // The dialog has to be the active modal widget before start(). Qt blocks input to windows
    // outside a modal one, so an overlay that is not modal itself could not be used.
    QTRY_VERIFY(QApplication::activeModalWidget());
    Requester r;
    PrScrnHelper::instance().start(QSize(), false, false, &r, Requester::member);
    ScreenshotWidget *overlay = CaptureTest::openOverlay();
    QVERIFY(overlay);
    QVERIFY(overlay->testAttribute(Qt::WA_ShowModal));
}

void tst_PrScrnHelper::proxyIsConnectedOnce()
{
    for (int i = 0; i < 4; ++i)
        PrScrnHelper::instance();
    CaptureTest::LogRecorder log;
    Requester r;
    // The capture is running as soon as the emit returns, so the proxy's signal reaches the front
    // end directly, not through the event loop.
    Q_EMIT PrScrnProxy::instance()->start(QSize(), false, false, &r, Requester::member, false);
    QVERIFY(PrScrnHelper::instance().isCapturing());
    // A second connection would have been refused as a second capture.
    QVERIFY(!log.contains(QStringLiteral("is capturing")));
    QVERIFY(overlayWithDesktop());
    Q_EMIT PrScrnProxy::instance()->cancelCapture();
    QTRY_COMPARE(r.pictures.size(), 1);
    QVERIFY(r.pictures.first().isNull());
}

void tst_PrScrnHelper::isScreenScaled_data()
{
    QTest::addColumn<QList<DisplayMonitor>>("monitors");
    QTest::addColumn<bool>("scaled");

    using CaptureTest::monitor;
    QTest::newRow("one at 100%") << QList<DisplayMonitor> { monitor(QRect(0, 0, 1920, 1080), 1.0,
                                                                    true) }
                                 << false;
    QTest::newRow("a second one at 150%, left of it")
            << QList<DisplayMonitor> { monitor(QRect(0, 0, 1920, 1080), 1.0, true),
                                       monitor(QRect(-1280, 0, 1280, 720), 1.5) }
            << true;
    // Width 2880 / 1920 = 1.5 but height 1080 / 1080 = 1.0: a ratio in one direction alone does
    // not count as scaling.
    DisplayMonitor wide = monitor(QRect(0, 0, 1920, 1080), 1.0, true);
    wide.modeSize = QSize(2880, 1080);
    QTest::newRow("scaled one way only") << QList<DisplayMonitor> { wide } << false;
    QTest::newRow("within the tolerance")
            << QList<DisplayMonitor> { monitor(QRect(0, 0, 1920, 1080), 1.0005, true) } << false;
}

void tst_PrScrnHelper::isScreenScaled()
{
    QFETCH(QList<DisplayMonitor>, monitors);
    QFETCH(bool, scaled);
    DisplayMonitors::setTable(monitors);
    QCOMPARE(PrScrnHelper::isScreenScaled(), scaled);
    // When Qt scales the application itself, its screens' ratios count.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("AA_EnableHighDpiScaling must be set"));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    // Stored rather than checked here, so that the attribute is off again before a failing QVERIFY
    // can leave the function. The result is false for the 150% row too, since the table is not
    // what counts now.
    const bool byQt = PrScrnHelper::isScreenScaled();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("AA_EnableHighDpiScaling must be set"));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);
    QVERIFY(!byQt);
}

ORV_TEST_MAIN(tst_PrScrnHelper)
#include "tst_prscrnhelper.moc"
