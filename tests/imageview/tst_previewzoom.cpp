/*
 * Drives two image preview windows through their buttons, slots, synthetic wheel events and
 * gesture events, then reads scale, rotation, page and pixmap back through a probe. Checks that
 * hold for both windows are member templates over the window type; behaviour that differs, such as
 * wheel counting and paging, has a test per window. Pictures are written by size into one
 * temporary directory and reused, while zoom and page state stay inside the windows each test
 * builds.
 */
#include "orvtest.h"

#include "previewfixture.h"

#include "gestures/gesturetool.h"
#include "imageview/chatimagepreview.h"
#include "imageview/imagepreview.h"

#include "chatengine.h"
#include "waitingspinnerwidget.h"

#include <QGestureEvent>
#include <QGraphicsView>
#include <QPinchGesture>
#include <QTemporaryDir>

using namespace OrvEngine;
using namespace PreviewFixture;
using Probe = ImagePreviewProbe;

namespace {

// Both windows on one local picture of size, shown and fitted.
template<typename W>
std::unique_ptr<W> windowOn(const QString &path);

// The general template has no body, so a window type without its own specialization fails to build
// instead of being loaded through the wrong overload.
template<>
std::unique_ptr<ChatImagePreview> windowOn<ChatImagePreview>(const QString &path)
{
    auto window = std::make_unique<ChatImagePreview>();
    window->load({ { path, QString() } }, 0);
    return window;
}

template<>
std::unique_ptr<ImagePreview> windowOn<ImagePreview>(const QString &path)
{
    auto window = std::make_unique<ImagePreview>(nullptr, true);
    // The index comes first here and the list second, the reverse of the chat window's call.
    window->load(0, QList<QString> { path });
    return window;
}

// Scales are reached by adding steps of 0.05, which binary fractions cannot hold exactly, so
// twenty steps may miss 2.0 by a rounding error. The tolerance is absolute and far smaller than
// one step.
bool near(double a, double b)
{
    return qAbs(a - b) < 1e-9;
}

// The event holds only a pointer to the gesture on the stack. That works because sendEvent()
// returns after the widget has handled the event; a posted event would outlive the gesture.
void pinch(QWidget *widget, double totalScale)
{
    QPinchGesture gesture;
    gesture.setTotalScaleFactor(totalScale);
    // A handler that looks at the change flags would otherwise see a pinch in which nothing
    // changed.
    gesture.setChangeFlags(QPinchGesture::ScaleFactorChanged);
    QGestureEvent event({ &gesture });
    QCoreApplication::sendEvent(widget, &event);
}

// Plays a touchpad swipe as one begin, one update and one end event. Only the update carries
// delta; the other two add a pixel each, so a swipe of 40 travels 42 in all.
void swipe(QWidget *widget, int delta)
{
    const QPointF pos(10, 10);
    auto send = [&](Qt::ScrollPhase phase, QPoint pixels) {
        // The same distance goes in as pixel delta and as angle delta, so a handler sees the swipe
        // whichever of the two it reads.
        QWheelEvent event(pos, widget->mapToGlobal(pos.toPoint()), pixels, pixels, Qt::NoButton,
                          Qt::NoModifier, phase, false, Qt::MouseEventSynthesizedBySystem);
        QCoreApplication::sendEvent(widget, &event);
    };
    send(Qt::ScrollBegin, QPoint(1, 0));
    send(Qt::ScrollUpdate, QPoint(delta, 0));
    send(Qt::ScrollEnd, QPoint(1, 0));
}

} // namespace

// Zoom, restore, rotation, the wheel and paging of both preview windows,
// and the touch callbacks of the chat window as the gesture tool drives
// them. Pictures are fitted into the image area of a 708 x 508 window or
// of the 800 x 600 screen.
class tst_PreviewZoom : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Returns the path of a picture of this size, writing it on first use. The name comes from the
    // size, 100 x 80 giving "100x80.png", so later tests asking for the same size share the file
    // and must not change it.
    QString pictureFile(const QSize &size)
    {
        const QString path
                = m_dir.filePath(QStringLiteral("%1x%2.png").arg(size.width()).arg(size.height()));
        if (!QFile::exists(path))
            picture(size).save(path);
        return path;
    }

    // In both windows "Zoomout" enlarges and "Zoomin" shrinks. From 1.0, twenty steps of 0.05
    // reach 2.0, where the enlarging button goes grey, and each step emits scaleChanged once.
    template<typename W>
    void twentyStepsReachTheTop()
    {
        auto window = windowOn<W>(pictureFile(QSize(100, 80)));
        QCOMPARE(Probe::scale(*window), 1.0);
        QSignalSpy scales(window.get(), &W::scaleChanged);
        for (int i = 0; i < 20; ++i)
            button(window.get(), "btnZoomout")->click();
        QVERIFY(near(Probe::scale(*window), 2.0));
        QVERIFY(!button(window.get(), "btnZoomout")->isEnabled());
        QVERIFY(button(window.get(), "btnZoomin")->isEnabled());
        QCOMPARE(scales.count(), 20);
        // One more step up stays at the top and says so.
        window->onZoomout();
        // The slot was called directly because click() does nothing on a disabled button. Only the
        // last reported value and the view's own horizontal scale are compared.
        QCOMPARE(scales.last().first().toDouble(), 2.0);
        QCOMPARE(Probe::view(*window)->transform().m11(), 2.0);
    }

    template<typename W>
    void tinyFitCannotShrink()
    {
        // 40000 wide in an 800 wide area: fitted below the least zoom. The
        // chat window's capped decoding never gets there.
        auto window = windowOn<W>(pictureFile(QSize(40000, 100)));
        // 800 / 40000 gives 0.02, below the least zoom of 0.05.
        const double fit = Probe::fitScale(*window);
        QVERIFY(fit < 0.05);
        window->onZoomin();
        QCOMPARE(Probe::scale(*window), fit);
        window->onZoomout();
        QVERIFY(near(Probe::scale(*window), fit + 0.05));
        // Enlarging led from 0.02 to 0.07. A full step back would give 0.02 again, but shrinking
        // now stops at 0.05: the limit holds for steps, while the fit itself may lie below it.
        window->onZoomin();
        QVERIFY(near(Probe::scale(*window), 0.05));
    }

    template<typename W>
    void restoreSwitches()
    {
        auto small = windowOn<W>(pictureFile(QSize(100, 80)));
        QPushButton *restore = button(small.get(), "btnRestore");
        // A picture smaller than the area is not enlarged to fit, so its fitted scale is already
        // 1:1 and there is nothing to restore.
        QVERIFY(!restore->isEnabled());
        small->onZoomout();
        QVERIFY(restore->isEnabled());
        // isFit tells where the next click leads: false goes to 1:1, true goes back to the fitted
        // view.
        QCOMPARE(restore->property("isFit").toBool(), false);
        restore->click();
        QCOMPARE(Probe::scale(*small), 1.0);

        // Fitted at 0.4: restore goes to 1:1 and back.
        auto large = windowOn<W>(pictureFile(QSize(2000, 500)));
        QVERIFY(near(Probe::fitScale(*large), 0.4));
        restore = button(large.get(), "btnRestore");
        QCOMPARE(restore->property("isFit").toBool(), false);
        restore->click();
        QCOMPARE(Probe::scale(*large), 1.0);
        QCOMPARE(restore->property("isFit").toBool(), true);
        restore->click();
        QVERIFY(near(Probe::scale(*large), 0.4));
    }

    template<typename W>
    void quarterTurnsFitTheTurnedPicture()
    {
        // 1600 x 400 in a window of 800 x 508 (its area 800 x 412): fits at
        // 0.5 lying, at 412 / 1600 standing.
        auto window = windowOn<W>(pictureFile(QSize(1600, 400)));
        QVERIFY(near(Probe::fitScale(*window), 0.5));
        // Zooming in first shows that a turn drops the user's zoom and returns to the fitted
        // scale.
        window->onZoomout();
        button(window.get(), "btnRotate")->click();
        QCOMPARE(Probe::rotation(*window), 90);
        QVERIFY(near(Probe::fitScale(*window), 412.0 / 1600));
        QCOMPARE(Probe::scale(*window), Probe::fitScale(*window));
        // mapRect() gives the upright box around the turned picture, so its height is the
        // picture's width scaled: 1600 x 0.2575 = 412. The small margin allows for rounding.
        const QRectF shown = Probe::view(*window)->transform().mapRect(QRectF(0, 0, 1600, 400));
        QVERIFY(shown.height() <= 412 + 1e-6);
        for (int i = 0; i < 3; ++i)
            window->onRotate();
        // The angle counts on to 360 after a full round and is not set back to 0, though the fit
        // is that of the unturned picture again.
        QCOMPARE(Probe::rotation(*window), 360);
        QVERIFY(near(Probe::fitScale(*window), 0.5));
    }

private Q_SLOTS:
    // Runs before the other tests, as no picture can be written without the directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Qt Test finds its tests through the meta-object, which does not list member templates, so
    // each template needs a plain slot for every window it is to run on.
    void twentyStepsReachTheTopChat() { twentyStepsReachTheTop<ChatImagePreview>(); }
    void twentyStepsReachTheTopCloud() { twentyStepsReachTheTop<ImagePreview>(); }
    void tinyFitCannotShrinkCloud() { tinyFitCannotShrink<ImagePreview>(); }
    void restoreSwitchesChat() { restoreSwitches<ChatImagePreview>(); }
    void restoreSwitchesCloud() { restoreSwitches<ImagePreview>(); }
    void quarterTurnsChat() { quarterTurnsFitTheTurnedPicture<ChatImagePreview>(); }
    void quarterTurnsCloud() { quarterTurnsFitTheTurnedPicture<ImagePreview>(); }

    void maskRefusesZoomNotRestore()
    {
        ChatFiles files;
        ChatMsgPtr msg = files.chatImage(1, QStringLiteral("far"), 10, true);
        ChatImagePreview window;
        window.load(msg);
        QVERIFY(!Probe::operable(window));
        // While the window is not operable a zoom step is dropped, yet a quarter turn below still
        // takes effect.
        window.onZoomout();
        QCOMPARE(Probe::scale(window), 1.0);
        window.onRotate();
        QCOMPARE(Probe::rotation(window), 90);
    }

    void chatWheelStepsPerNotch()
    {
        auto window = windowOn<ChatImagePreview>(pictureFile(QSize(100, 80)));
        QWidget *area = Probe::view(*window)->viewport();
        wheel(area, 120);
        // A delta of 15 counts as much as one of 120: each event is one step in the direction of
        // its sign, so two events lead from 1.0 to 1.1.
        wheel(area, 15);
        QVERIFY(near(Probe::scale(*window), 1.1));
        wheel(area, -120);
        QVERIFY(near(Probe::scale(*window), 1.05));
        // A touchpad's scrolling is no zoom.
        wheel(area, 120, Qt::MouseEventSynthesizedBySystem);
        QVERIFY(near(Probe::scale(*window), 1.05));
    }

    void cloudWheelGathersSmallSteps()
    {
        auto window = windowOn<ImagePreview>(pictureFile(QSize(100, 80)));
        auto other = windowOn<ImagePreview>(pictureFile(QSize(100, 80)));
        QWidget *area = Probe::view(*window)->viewport();
        // Four deltas of 4 make 16, still too little for a step. The fifth below brings the sum to
        // 20, which gives one step and empties the count.
        for (int i = 0; i < 4; ++i)
            wheel(area, 4);
        QCOMPARE(Probe::scale(*window), 1.0);
        // The other window's wheel adds nothing to this one's count.
        wheel(Probe::view(*other)->viewport(), 4);
        QCOMPARE(Probe::wheelDelta(*window), 16);
        QCOMPARE(Probe::scale(*other), 1.0);
        wheel(area, 4);
        QVERIFY(near(Probe::scale(*window), 1.05));
        QCOMPARE(Probe::wheelDelta(*window), 0);
        // A large delta is still a single step: -120 takes 1.05 back to 1.0 and no further.
        wheel(area, -120);
        QCOMPARE(Probe::scale(*window), 1.0);
    }

    void chatPagingGrowsFromTheDatabase()
    {
        ChatFiles files;
        QList<ChatMsgPtr> chat;
        for (int i = 1; i <= 4; ++i) {
            chat << files.chatImage(quint64(i), QString::number(i), quint32(100 * i));
            // The widths 41 to 44 tell the messages apart, so the shown pixmap names the message.
            files.writeOriginal(QString::number(i), picture(QSize(40 + i, 40)));
        }
        ChatImagePreview window;
        window.load(chat[3]);
        // Only the opened message and the one before it are listed at first, which puts the
        // current one at index 1.
        QCOMPARE(Probe::messages(window).size(), 2);
        QCOMPARE(Probe::currentIndex(window), 1);
        window.onPrevious();
        // The list grew in front: three older images seen, one to come.
        QCOMPARE(Probe::messages(window).size(), 3);
        // Going back moved to index 0, and the message put in front pushed it to 1 again.
        QCOMPARE(Probe::currentIndex(window), 1);
        QCOMPARE(Probe::pixmap(window).width(), 43);
        QVERIFY(button(&window, "btnPrevious")->isEnabled());
        window.onPrevious();
        window.onPrevious();
        QCOMPARE(Probe::pixmap(window).width(), 41);
        QVERIFY(!button(&window, "btnPrevious")->isEnabled());
        // At the oldest message a further step back is ignored.
        window.onPrevious();
        QCOMPARE(Probe::pixmap(window).width(), 41);
    }

    void hostPagesOneByOne()
    {
        ImagePreview window(nullptr, true);
        // Five pages with page 2 shown. Pages count from 0, as Next goes grey on page 4 below.
        window.setPageValue(5, 2);
        window.load(QPixmap::fromImage(picture(QSize(300, 200))));
        QSignalSpy pages(&window, &ImagePreview::changeImage);
        auto *spinner = window.findChild<WaitingSpinnerWidget *>();
        QVERIFY(button(&window, "btnNext")->isEnabled());
        window.onNext();
        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.last().first().toInt(), 3);
        // The last direction is kept, 1 for next and -1 for previous, and skipPage() goes on in
        // that direction.
        QCOMPARE(window.getLastCmd(), 1);
        QVERIFY(spinner->isSpinning());
        // The host cannot show page 3: the window asks for the next one.
        window.skipPage();
        QCOMPARE(pages.last().first().toInt(), 4);
        QVERIFY(!button(&window, "btnNext")->isEnabled());
        // The host never answers: the spinner gives up by itself.
        QTimer *guard = Probe::loadingTimer(window);
        QCOMPARE(guard->interval(), 30000);
        QVERIFY(guard->isActive());
        // timeout is a private signal that cannot be emitted from here. Calling it by name fires
        // the timer's handlers without a wait of 30 seconds.
        QVERIFY(QMetaObject::invokeMethod(guard, "timeout"));
        QVERIFY(!spinner->isSpinning());
        window.onPrevious();
        // Page 4 counts as current although it was never shown, so one step back asks for 3.
        QCOMPARE(pages.last().first().toInt(), 3);
        QCOMPARE(window.getLastCmd(), -1);
    }

    void swipeAndPinchThroughTheGestureTool()
    {
        QTemporaryDir dir;
        QList<QPair<QString, QString>> items;
        for (int i = 0; i < 3; ++i) {
            const QString path = dir.filePath(QStringLiteral("%1.png").arg(i));
            QVERIFY(picture(QSize(50 + i, 50)).save(path));
            items.append({ path, QString() });
        }
        ChatImagePreview window;
        window.load(items, 1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Declared after the window, the tool is destroyed before it.
        GestureTool tool(&window, &window);
        tool.attach(&window);

        // A swipe to the right goes to the previous picture, one to the left to the next.
        swipe(&window, 40);
        QCOMPARE(Probe::currentIndex(window), 0);
        swipe(&window, -40);
        QCOMPARE(Probe::currentIndex(window), 1);
        // Too short a swipe stays.
        swipe(&window, 10);
        QCOMPARE(Probe::currentIndex(window), 1);

        // Fingers spreading zoom out (enlarge) one step per report.
        pinch(&window, 1.0);
        // Only the direction counts, not the amount: 1.02 gives a whole step of 0.05, and 0.99
        // takes it back.
        pinch(&window, 1.02);
        QVERIFY(near(Probe::scale(window), 1.05));
        pinch(&window, 0.99);
        QVERIFY(near(Probe::scale(window), 1.0));
    }

    void rotateGestureSnaps_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<int>("rotation");

        QTest::newRow("45 turns a quarter") << 45.0 << 90;
        QTest::newRow("-29 stays") << -29.0 << 0;
        // Turning back a quarter gives 270 rather than -90, as the angle is kept positive here.
        QTest::newRow("-45 turns back a quarter") << -45.0 << 270;
        // Turning too far does nothing either: 60 still snaps to a quarter, 100 does not.
        QTest::newRow("100 stays") << 100.0 << 0;
        QTest::newRow("60 turns a quarter") << 60.0 << 90;
    }

    void rotateGestureSnaps()
    {
        QFETCH(double, angle);
        QFETCH(int, rotation);

        auto window = windowOn<ChatImagePreview>(pictureFile(QSize(1600, 400)));
        window->onZoomout();
        // Zoomed in: the turn starts from the fitted view.
        window->gestureBeginRotate(angle / 2);
        QCOMPARE(Probe::scale(*window), Probe::fitScale(*window));
        window->gestureRotate(angle / 2);
        // The earlier calls each got half the angle and the end gets the whole, so the first row
        // passes 22.5, 22.5 and 45.
        window->gestureEndRotate(angle);
        QCOMPARE(Probe::rotation(*window), rotation);
        QCOMPARE(Probe::scale(*window), Probe::fitScale(*window));
        // No free turn is left over: the view shows whole quarter turns.
        const QTransform t = Probe::view(*window)->transform();
        // For a turn with even scaling, m11 is the scale times the cosine and m12 the scale times
        // the sine, so the scale cancels out.
        const double degrees = qRadiansToDegrees(std::atan2(t.m12(), t.m11()));
        // Adding 360 makes the angle positive, -90 becoming 270. Rounding can leave the remainder
        // just under 90 instead of at 0, so both ends are accepted.
        QVERIFY2(qAbs(std::fmod(degrees + 360.0, 90.0)) < 1e-6
                         || qAbs(std::fmod(degrees + 360.0, 90.0) - 90.0) < 1e-6,
                 qPrintable(QString::number(degrees)));
    }

    void swipeIsRefusedWhenZoomedIn()
    {
        auto window = windowOn<ChatImagePreview>(pictureFile(QSize(2000, 500)));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The window holds a single picture, so these two tell whether a swipe is allowed at this
        // zoom, not whether a neighbour exists.
        QVERIFY(window->isPreviousable());
        QVERIFY(window->isNextable());
        button(window.get(), "btnRestore")->click();
        QCOMPARE(Probe::scale(*window), 1.0);
        // At 1:1 the picture is 2000 wide and overflows its area.
        QVERIFY(!window->isNextable());
    }
};

ORV_TEST_MAIN(tst_PreviewZoom)

#include "tst_previewzoom.moc"
