/*
 * Feeds GestureTool wheel, pinch and touch events and compares the callbacks it makes, recorded as
 * words in order, with an expected string. init() builds a fresh recorder, surface and tool for
 * each row, so state passes from one gesture to the next only within a test. Swipes and unfinished
 * pinches are built by hand and sent straight to the widget, while a finished pinch comes from
 * simulated touches that Qt's own recognizer turns into a gesture. What is painted during a swipe
 * is checked by grabbing the surface and sampling pixels.
 */
#include "gestures/gesturebase.h"
#include "gestures/gesturetool.h"
#include "orvtest.h"

#include <QGestureEvent>
#include <QPinchGesture>
#include <QTouchDevice>
#include <QWheelEvent>

namespace {

// Records every action callback as one word ("update:16", "rotate:-5").
class RecordingTarget final : public GestureBase
{
public:
    // Both directions are closed by default, so a test that expects a swipe to be reported has to
    // open at least one.
    bool previousable = false;
    bool nextable = false;
    // Null unless a test sets it, which stands for a neighbour with nothing to show.
    QPixmap incoming;
    // Grows over the whole test; clear it between stages to look at the later calls alone.
    QStringList calls;

    QString callString() const { return calls.join(QLatin1Char(' ')); }

    bool isPreviousable() override { return previousable; }
    bool isNextable() override { return nextable; }
    void gestureBeginSwitch() override { calls << QStringLiteral("begin"); }
    void gestureUpdateSwitch(int offset) override
    {
        calls << QStringLiteral("update:%1").arg(offset);
    }
    void gestureEndSwitch() override { calls << QStringLiteral("end"); }
    void gesturePrevious() override { calls << QStringLiteral("previous"); }
    void gestureNext() override { calls << QStringLiteral("next"); }
    void gestureZoomin() override { calls << QStringLiteral("zoomin"); }
    void gestureZoomout() override { calls << QStringLiteral("zoomout"); }
    void gestureBeginRotate(double angle) override
    {
        // arg() writes a double in its short form with up to six significant digits, so 10.0 is
        // recorded as "10" and fractions may be rounded.
        calls << QStringLiteral("beginRotate:%1").arg(angle);
    }
    void gestureRotate(double angle) override { calls << QStringLiteral("rotate:%1").arg(angle); }
    void gestureEndRotate(double angle) override
    {
        calls << QStringLiteral("endRotate:%1").arg(angle);
    }
    QPixmap switchingPixmap() override { return incoming; }
};

// The widget showing the current item: plain red, counting the wheel
// events that reach it.
class Surface : public QWidget
{
public:
    // Counts only what gets past the tool, so it shows whether the tool swallowed an event.
    int wheelEvents = 0;

    Surface()
    {
        resize(100, 40);
        // Has the widget filled with the Window colour before anything else is painted, which
        // gives the samples a known red.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::red);
        setPalette(p);
    }

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheelEvents;
        event->accept();
    }
};

// sendEvent() delivers before it returns, so the callbacks are already recorded when the caller
// goes on.
void sendWheel(QWidget *widget, Qt::ScrollPhase phase, QPoint pixelDelta, QPoint angleDelta,
               Qt::MouseEventSource source)
{
    const QPointF pos(10, 10);
    QWheelEvent event(pos, widget->mapToGlobal(pos.toPoint()), pixelDelta, angleDelta, Qt::NoButton,
                      Qt::NoModifier, phase, false, source);
    QCoreApplication::sendEvent(widget, &event);
}

// A two-finger touchpad swipe, as the system reports it: synthesized wheel
// events with a horizontal delta.
void swipe(QWidget *widget, const QList<int> &deltas,
           Qt::MouseEventSource source = Qt::MouseEventSynthesizedBySystem)
{
    // Begin and end carry no pixel movement and so add nothing to the offset; their angle delta of
    // 1 marks the scroll as horizontal. A swipe of n deltas is n + 2 wheel events.
    sendWheel(widget, Qt::ScrollBegin, QPoint(0, 0), QPoint(1, 0), source);
    for (int delta : deltas)
        sendWheel(widget, Qt::ScrollUpdate, QPoint(delta, 0), QPoint(delta, 0), source);
    sendWheel(widget, Qt::ScrollEnd, QPoint(0, 0), QPoint(1, 0), source);
}

// Steps of a pinch that never finishes: "s1.006" a scale change to that
// total scale, "r25/10" a rotation from 10 to 25 degrees, "rs10/0@1.5" both
// in one event.
void sendPinchSteps(QWidget *widget, const QString &steps)
{
    for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Each step is a new gesture that is never in the finished state, so whatever carries over
        // from step to step is held by the tool.
        QPinchGesture pinch;
        QPinchGesture::ChangeFlags flags;
        QString rest = step;
        // Has to be tested before the single "r", which would match these steps too.
        if (rest.startsWith(QLatin1String("rs"))) {
            flags = QPinchGesture::RotationAngleChanged | QPinchGesture::ScaleFactorChanged;
            rest = rest.mid(2);
        } else if (rest.startsWith(QLatin1Char('r'))) {
            flags = QPinchGesture::RotationAngleChanged;
            rest = rest.mid(1);
        } else {
            flags = QPinchGesture::ScaleFactorChanged;
            // Here the "s" is still in front of the number, so it is skipped. A step with rotation
            // alone leaves the total scale at its default of 1.
            pinch.setTotalScaleFactor(rest.mid(1).toDouble());
        }
        if (flags & QPinchGesture::RotationAngleChanged) {
            const QStringList parts = rest.split(QRegularExpression(QStringLiteral("[/@]")));
            pinch.setRotationAngle(parts.at(0).toDouble());
            pinch.setLastRotationAngle(parts.at(1).toDouble());
            if (parts.size() > 2)
                pinch.setTotalScaleFactor(parts.at(2).toDouble());
        }
        pinch.setChangeFlags(flags);
        // The event only points at the pinch, which lives on the stack; that is enough because
        // delivery is over before either goes out of scope.
        QGestureEvent event({ &pinch });
        QCoreApplication::sendEvent(widget, &event);
    }
}

QColor colorAt(const QImage &image, int x)
{
    return image.pixelColor(x, image.height() / 2);
}

// Reads the number back from a recorded call: "rotate:-5" gives -5.
double angleOf(const QString &call)
{
    return call.section(QLatin1Char(':'), 1).toDouble();
}

} // namespace

class tst_GestureTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void swipes_data();
    void swipes();
    void ignoredScrolls_data();
    void ignoredScrolls();
    void wheelEventsAreNotConsumed();
    void transitionPainting_data();
    void transitionPainting();
    void detachStopsWatching();

    void pinchSteps_data();
    void pinchSteps();
    void finishedPinchEndsRotation();
    void cancelledPinchCarriesOver();
    void finishedPinchResetsZoom();

private:
    // A real two-finger twist on the touch screen, a quarter turn, ending
    // with both fingers lifted.
    void twistByTouch();

    RecordingTarget *m_target = nullptr;
    Surface *m_surface = nullptr;
    GestureTool *m_tool = nullptr;
    // Created on first use and then shared by the tests of the run, so cleanup() leaves it alone.
    QTouchDevice *m_touchScreen = nullptr;
};

void tst_GestureTool::init()
{
    m_target = new RecordingTarget;
    m_surface = new Surface;
    m_tool = new GestureTool(m_target, m_surface);
    m_tool->attach(m_surface);
}

void tst_GestureTool::cleanup()
{
    // The surface goes first, while the target its events are reported to still exists.
    delete m_surface;
    delete m_target;
}

void tst_GestureTool::swipes_data()
{
    QTest::addColumn<bool>("previousable");
    QTest::addColumn<bool>("nextable");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QString>("calls");

    // The switch is decided at the end of the swipe from the total offset: 16 is enough and 15 is
    // not, with a positive offset going to the previous item.
    QTest::newRow("16 goes back") << true << true << QList<int> { 16 }
                                  << QStringLiteral("begin update:16 end previous");
    QTest::newRow("15 switches nothing")
            << true << true << QList<int> { 15 } << QStringLiteral("begin update:15 end");
    QTest::newRow("-15 switches nothing")
            << true << true << QList<int> { -15 } << QStringLiteral("begin update:-15 end");
    QTest::newRow("-16 goes forward")
            << true << true << QList<int> { -16 } << QStringLiteral("begin update:-16 end next");
    // 10 + 10 - 3 = 17 is still past the limit, although the last movement went the other way.
    QTest::newRow("offset is the sum of deltas")
            << true << true << QList<int> { 10, 10, -3 }
            << QStringLiteral("begin update:10 update:20 update:17 end previous");
    // 20 - 40 = -20, so the sign at the end decides and not the direction the swipe began in.
    QTest::newRow("back then forth") << true << true << QList<int> { 20, -40 }
                                     << QStringLiteral("begin update:20 update:-20 end next");
    // The movement is still reported because the other way is open, but the end brings no switch
    // even though 20 is past the limit.
    QTest::newRow("right on the first item")
            << false << true << QList<int> { 20 } << QStringLiteral("begin update:20 end");
    QTest::newRow("left on the last item")
            << true << false << QList<int> { -20 } << QStringLiteral("begin update:-20 end");
    // With both ways closed not even the beginning is reported.
    QTest::newRow("neither way") << false << false << QList<int> { 30, -60 } << QString();
}

void tst_GestureTool::swipes()
{
    QFETCH(bool, previousable);
    QFETCH(bool, nextable);
    QFETCH(QList<int>, deltas);
    QFETCH(QString, calls);

    m_target->previousable = previousable;
    m_target->nextable = nextable;
    swipe(m_surface, deltas);
    QCOMPARE(m_target->callString(), calls);

    // Each swipe starts from nothing.
    m_target->calls.clear();
    // After the row with 16, an offset that was kept would show up as "update:21" and switch
    // again.
    swipe(m_surface, { 5 });
    QCOMPARE(m_target->callString(),
             previousable || nextable ? QStringLiteral("begin update:5 end") : QString());
}

void tst_GestureTool::ignoredScrolls_data()
{
    QTest::addColumn<QPoint>("pixelDelta");
    QTest::addColumn<QPoint>("angleDelta");
    QTest::addColumn<Qt::MouseEventSource>("source");

    // Of these scrolls one has the wrong direction and two the wrong source; a swipe needs a
    // horizontal delta and the system as its source.
    QTest::newRow("vertical touchpad scroll")
            << QPoint(0, 30) << QPoint(0, 120) << Qt::MouseEventSynthesizedBySystem;
    QTest::newRow("horizontal wheel of a real mouse")
            << QPoint(30, 0) << QPoint(120, 0) << Qt::MouseEventNotSynthesized;
    QTest::newRow("synthesized by the application")
            << QPoint(30, 0) << QPoint(120, 0) << Qt::MouseEventSynthesizedByApplication;
}

void tst_GestureTool::ignoredScrolls()
{
    QFETCH(QPoint, pixelDelta);
    QFETCH(QPoint, angleDelta);
    QFETCH(Qt::MouseEventSource, source);

    // Both ways are open and a picture is ready, so only the kind of scroll can be what keeps the
    // tool quiet.
    m_target->previousable = true;
    m_target->nextable = true;
    m_target->incoming = QPixmap(m_surface->size());
    m_target->incoming.fill(Qt::blue);
    for (Qt::ScrollPhase phase :
         { Qt::ScrollBegin, Qt::ScrollUpdate, Qt::ScrollUpdate, Qt::ScrollEnd })
        sendWheel(m_surface, phase, pixelDelta, angleDelta, source);
    QCOMPARE(m_target->callString(), QString());
    QCOMPARE(colorAt(m_surface->grab().toImage(), 10), QColor(Qt::red));
}

void tst_GestureTool::wheelEventsAreNotConsumed()
{
    m_target->previousable = true;
    swipe(m_surface, { 20 });
    // Begin, one update and end: the surface sees all three although the tool acted on them.
    QCOMPARE(m_surface->wheelEvents, 3);
}

void tst_GestureTool::transitionPainting_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("hasIncoming");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");

    // Expected in the part the current item has moved away from when there is no picture to fill
    // it.
    const QColor background(QStringLiteral("#EFF1F5"));
    // The current item moves with the fingers; the next one follows on the
    // side it comes from.
    QTest::newRow("right with the previous item")
            << 40 << true << QColor(Qt::blue) << QColor(Qt::red);
    QTest::newRow("left with the next item") << -40 << true << QColor(Qt::red) << QColor(Qt::blue);
    QTest::newRow("right with nothing to show") << 40 << false << background << QColor(Qt::red);
    QTest::newRow("left with nothing to show") << -40 << false << QColor(Qt::red) << background;
}

void tst_GestureTool::transitionPainting()
{
    QFETCH(int, offset);
    QFETCH(bool, hasIncoming);
    QFETCH(QColor, left);
    QFETCH(QColor, right);

    m_target->previousable = true;
    m_target->nextable = true;
    if (hasIncoming) {
        // As large as the surface, so it can fill whatever gap the moving item leaves.
        m_target->incoming = QPixmap(m_surface->size());
        m_target->incoming.fill(Qt::blue);
    }
    const Qt::MouseEventSource source = Qt::MouseEventSynthesizedBySystem;
    // Sent one by one instead of through swipe(), so that the surface can be grabbed before the
    // end arrives.
    sendWheel(m_surface, Qt::ScrollBegin, QPoint(), QPoint(1, 0), source);
    sendWheel(m_surface, Qt::ScrollUpdate, QPoint(offset, 0), QPoint(offset, 0), source);

    const QImage during = m_surface->grab().toImage();
    // Samples away from the seam at x = 40 or x = 60.
    QCOMPARE(colorAt(during, 10), left);
    QCOMPARE(colorAt(during, 90), right);
    // At offset 40 the current item starts at x = 40, so 39 lies in the gap and 41 on the item. At
    // -40 it ends at x = 60, so 59 lies on the item and 61 in the gap.
    QCOMPARE(colorAt(during, offset > 0 ? 39 : 59), left);
    QCOMPARE(colorAt(during, offset > 0 ? 41 : 61), right);

    sendWheel(m_surface, Qt::ScrollEnd, QPoint(), QPoint(1, 0), source);
    // The swipe went far enough to switch, but the recorder changes no item, so once the
    // transition ends the surface must be plain red again.
    const QImage after = m_surface->grab().toImage();
    QCOMPARE(colorAt(after, 10), QColor(Qt::red));
    QCOMPARE(colorAt(after, 90), QColor(Qt::red));
}

void tst_GestureTool::detachStopsWatching()
{
    m_target->previousable = true;
    // Both wheel and pinch events are tried below, since detaching has to stop the two alike.
    m_tool->detach(m_surface);
    swipe(m_surface, { 20 });
    sendPinchSteps(m_surface, QStringLiteral("s1.5"));
    QCOMPARE(m_target->callString(), QString());

    // Attaching again must work after a detach, and the swipe that went unseen must not have left
    // an offset behind.
    m_tool->attach(m_surface);
    swipe(m_surface, { 20 });
    QCOMPARE(m_target->callString(), QStringLiteral("begin update:20 end previous"));
}

void tst_GestureTool::pinchSteps_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("calls");

    // Spreading the fingers zooms out, pinching them together zooms in.
    QTest::newRow("two small spreads: one zoomout on the second")
            << QStringLiteral("s1.006 s1.012") << QStringLiteral("zoomout");
    QTest::newRow("spreading") << QStringLiteral("s1.02") << QStringLiteral("zoomout");
    QTest::newRow("pinching together") << QStringLiteral("s0.98") << QStringLiteral("zoomin");
    // The changes are +0.006, -0.006 and +0.006, which leave 0.006 pending. Summed without their
    // signs they would reach 0.018 and zoom.
    QTest::newRow("back and forth cancels") << QStringLiteral("s1.006 s1.0 s1.006") << QString();
    // The first change of +0.05 gives a single zoomout and its excess is dropped. The next two,
    // -0.005 and -0.010, therefore add up to -0.015 and give a zoomin instead of first using up
    // the excess.
    QTest::newRow("one step per event, excess dropped")
            << QStringLiteral("s1.05 s1.045 s1.035") << QStringLiteral("zoomout zoomin");
    // Each call carries the change and not the angle: 25 - 10 = 15 and 20 - 25 = -5. The first
    // change is reported as the beginning.
    QTest::newRow("rotation deltas") << QStringLiteral("r10/0 r25/10 r20/25")
                                     << QStringLiteral("beginRotate:10 rotate:15 rotate:-5");
    // Once a rotation has begun, even large scale changes do not zoom for the rest of the pinch.
    QTest::newRow("after rotating, scale is ignored")
            << QStringLiteral("r10/0 s1.5 s0.5") << QStringLiteral("beginRotate:10");
    // When one event holds both changes the rotation wins, and the scale of 1.5 gives no zoom.
    QTest::newRow("scale not looked at beside a rotation")
            << QStringLiteral("rs10/0@1.5") << QStringLiteral("beginRotate:10");
    // The other order is allowed: a zoom does not keep a later rotation from starting.
    QTest::newRow("zoom, then rotate")
            << QStringLiteral("s1.02 r5/0") << QStringLiteral("zoomout beginRotate:5");
}

void tst_GestureTool::pinchSteps()
{
    QFETCH(QString, steps);
    QFETCH(QString, calls);
    sendPinchSteps(m_surface, steps);
    QCOMPARE(m_target->callString(), calls);
}

void tst_GestureTool::twistByTouch()
{
    if (!m_touchScreen)
        m_touchScreen = QTest::createTouchDevice(QTouchDevice::TouchScreen);
    QWidget *w = m_surface;
    // Touches need a window that is on screen, and the points below reach down to y = 71, more
    // than the 40 pixels the surface starts with.
    if (!w->isVisible()) {
        w->resize(100, 100);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    // Each statement sends one touch event when its temporary object is destroyed, so both fingers
    // move in the same event.
    QTest::touchEvent(w, m_touchScreen).press(0, QPoint(30, 50), w).press(1, QPoint(70, 50), w);
    // Apart along the same line: the pinch starts, no turn yet.
    QTest::touchEvent(w, m_touchScreen).move(0, QPoint(29, 50), w).move(1, QPoint(71, 50), w);
    // The line between the fingers goes from horizontal to vertical around (50, 50) and stays 42
    // long, so this is a quarter turn without a change of scale.
    QTest::touchEvent(w, m_touchScreen).move(0, QPoint(50, 29), w).move(1, QPoint(50, 71), w);
    // Sideways without turning, so the last reported change is no turn.
    QTest::touchEvent(w, m_touchScreen).move(0, QPoint(55, 29), w).move(1, QPoint(55, 71), w);
    // Lifting both fingers is what brings the pinch to its finished state.
    QTest::touchEvent(w, m_touchScreen).release(0, QPoint(55, 29), w).release(1, QPoint(55, 71), w);
}

void tst_GestureTool::finishedPinchEndsRotation()
{
    twistByTouch();
    const QStringList calls = m_target->calls;
    // At least a beginning, one further change and the end are needed for the checks below to mean
    // anything.
    QVERIFY2(calls.size() >= 3, qPrintable(m_target->callString()));
    QVERIFY(calls.first().startsWith(QLatin1String("beginRotate:")));
    QVERIFY(calls.last().startsWith(QLatin1String("endRotate:")));
    double sum = 0;
    // The last call is left out because it reports the total and not a change.
    for (int i = 0; i < calls.size() - 1; ++i) {
        QVERIFY(i == 0 || calls.at(i).startsWith(QLatin1String("rotate:")));
        sum += angleOf(calls.at(i));
    }
    QCOMPARE(angleOf(calls.last()), sum);
    // Only the size of the turn is checked, not the sign given to its direction.
    QCOMPARE(qAbs(sum), 90.0);

    // The next pinch starts afresh.
    m_target->calls.clear();
    // Were the rotation still open, this would be recorded as "rotate:5".
    sendPinchSteps(m_surface, QStringLiteral("r5/0"));
    QCOMPARE(m_target->callString(), QStringLiteral("beginRotate:5"));
}

// A pinch the system cancels never reaches the finished state: its rotation
// carries over into the next pinch, whose end reports both together.
void tst_GestureTool::cancelledPinchCarriesOver()
{
    sendPinchSteps(m_surface, QStringLiteral("r10/0 r12/10"));
    QCOMPARE(m_target->callString(), QStringLiteral("beginRotate:10 rotate:2"));

    m_target->calls.clear();
    twistByTouch();
    const QStringList calls = m_target->calls;
    QVERIFY2(!calls.isEmpty(), "no gesture from the touch screen");
    // The rotation left open above is still running, so the new pinch continues it without a
    // second beginning.
    QVERIFY2(calls.filter(QStringLiteral("beginRotate")).isEmpty(), qPrintable(calls.join(' ')));
    // Starts from the 10 + 2 degrees of the unfinished pinch, which the total at the end has to
    // include.
    double sum = 12;
    for (int i = 0; i < calls.size() - 1; ++i)
        sum += angleOf(calls.at(i));
    QVERIFY(calls.last().startsWith(QLatin1String("endRotate:")));
    QCOMPARE(angleOf(calls.last()), sum);
    // Without the 12 degrees carried over, the twist alone is again a quarter turn.
    QCOMPARE(qAbs(sum - 12), 90.0);
}

void tst_GestureTool::finishedPinchResetsZoom()
{
    // Part of a zoom step is pending when a pinch finishes.
    sendPinchSteps(m_surface, QStringLiteral("s1.008"));
    twistByTouch();
    m_target->calls.clear();

    // Measured again from 1.0 with nothing pending: 0.004, then 0.012.
    sendPinchSteps(m_surface, QStringLiteral("s1.004"));
    // Had the 0.008 stayed pending, another 0.004 would make 0.012 and zoom here already.
    QCOMPARE(m_target->callString(), QString());
    // Adds 0.008 to the 0.004 now pending, which makes 0.012 and is enough for one step.
    sendPinchSteps(m_surface, QStringLiteral("s1.012"));
    QCOMPARE(m_target->callString(), QStringLiteral("zoomout"));
}

ORV_TEST_MAIN(tst_GestureTool)
#include "tst_gesturetool.moc"
