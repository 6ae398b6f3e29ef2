/*
 * Plays synthetic touches on shown widgets and checks which gesture signals or mouse events come
 * out. The fixture widget, grabbed once for both pan and scale, serves three of the tests, and
 * each lifts its fingers again so that the next starts from no contact. Signals are read from the
 * shared OrvGesture::instance(), so a test creates its spies just before touching and its counts
 * start at zero. A second widget, grabbed for panning alone, shows that the grab decides what is
 * reported.
 */
#include "orvgesture.h"

#include "orvtest.h"

#include <QSignalSpy>
#include <QTouchDevice>

// Two fingers on a grabbed widget pan and pinch; one finger is the mouse.
class tst_OrvGesture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_device = QTest::createTouchDevice();
        m_widget.resize(400, 300);
        m_widget.show();
        // A failed check here makes QTest skip the test functions, so none of them runs against a
        // window that is not yet on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&m_widget));
        OrvGesture::grab(&m_widget, OrvGesture::PanGesture, nullptr);
        OrvGesture::grab(&m_widget, OrvGesture::ScaleGesture, nullptr);
    }

    void twoFingersPan()
    {
        QSignalSpy panned(OrvGesture::instance(), &OrvGesture::scalePanned);
        QSignalSpy pinched(OrvGesture::instance(), &OrvGesture::scaleUpdated);
        // A touch sequence is sent when the temporary returned by touchEvent() dies at the end of
        // the statement. Both fingers must therefore be chained in one statement to arrive as a
        // single event.
        QTest::touchEvent(&m_widget, m_device)
                .press(0, QPoint(100, 100), &m_widget)
                .press(1, QPoint(200, 100), &m_widget);
        QTest::touchEvent(&m_widget, m_device)
                .move(0, QPoint(110, 105), &m_widget)
                .move(1, QPoint(210, 105), &m_widget);
        QTest::touchEvent(&m_widget, m_device)
                .move(0, QPoint(130, 115), &m_widget)
                .move(1, QPoint(230, 115), &m_widget);
        QTest::touchEvent(&m_widget, m_device)
                .release(0, QPoint(130, 115), &m_widget)
                .release(1, QPoint(230, 115), &m_widget);
        QCOMPARE(panned.count(), 2);
        QCOMPARE(panned.at(0).at(0).value<QWidget *>(), &m_widget);
        // The pan is the shift of the midpoint between the fingers, from (150,100) to (160,105).
        QCOMPARE(panned.at(0).at(1).toPointF(), QPointF(10, 5));
        // Each pan is measured from the previous event, not from the press: the midpoint goes from
        // (160,105) to (180,115), giving (20,10) and not the total of (30,15).
        QCOMPARE(panned.at(1).at(1).toPointF(), QPointF(20, 10));
        // The fingers stay 100 pixels apart throughout, so there is no scale change to report.
        QCOMPARE(pinched.count(), 0);
    }

    void twoFingersPinch()
    {
        QSignalSpy pinched(OrvGesture::instance(), &OrvGesture::scaleUpdated);
        QTest::touchEvent(&m_widget, m_device)
                .press(0, QPoint(150, 150), &m_widget)
                .press(1, QPoint(250, 150), &m_widget);
        QTest::touchEvent(&m_widget, m_device)
                .move(0, QPoint(100, 150), &m_widget)
                .move(1, QPoint(300, 150), &m_widget);
        QTest::touchEvent(&m_widget, m_device)
                .release(0, QPoint(100, 150), &m_widget)
                .release(1, QPoint(300, 150), &m_widget);
        QCOMPARE(pinched.count(), 1);
        // The distance grows from 100 to 200 pixels around a fixed midpoint of (200,150), a factor
        // of 2.0. With a single move, both reported factors have the same value.
        QCOMPARE(pinched.at(0).at(1).toDouble(), 2.0);
        QCOMPARE(pinched.at(0).at(2).toDouble(), 2.0);
    }

    void oneFingerIsTheMouse()
    {
        struct Mouse : QObject
        {
            QStringList seen;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseMove
                    || e->type() == QEvent::MouseButtonRelease) {
                    auto *m = static_cast<QMouseEvent *>(e);
                    seen.append(QStringLiteral("%1 %2,%3 %4")
                                        .arg(int(e->type()))
                                        .arg(m->pos().x())
                                        .arg(m->pos().y())
                                        .arg(int(m->buttons())));
                }
                // Returning false lets the widget still receive the event; the filter just
                // watches.
                return false;
            }
        } mouse;
        m_widget.installEventFilter(&mouse);
        QSignalSpy panned(OrvGesture::instance(), &OrvGesture::scalePanned);
        QTest::touchEvent(&m_widget, m_device).press(0, QPoint(50, 60), &m_widget);
        QTest::touchEvent(&m_widget, m_device).move(0, QPoint(70, 80), &m_widget);
        QTest::touchEvent(&m_widget, m_device).release(0, QPoint(70, 80), &m_widget);
        // Removed before the compares, since a failing QCOMPARE returns from the function at once.
        m_widget.removeEventFilter(&mouse);
        // Each entry is event type, position and held buttons. Types 2, 5 and 3 are press, move
        // and release; buttons is 1 while the left button is down and 0 on release, because the
        // released button no longer counts as held.
        QCOMPARE(mouse.seen, QStringList({ "2 50,60 1", "5 70,80 1", "3 70,80 0" }));
        QCOMPARE(panned.count(), 0);
    }

    void panAloneDoesNotPinch()
    {
        QWidget other;
        other.resize(300, 200);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        OrvGesture::grab(&other, OrvGesture::PanGesture, nullptr);
        QSignalSpy panned(OrvGesture::instance(), &OrvGesture::scalePanned);
        QSignalSpy pinched(OrvGesture::instance(), &OrvGesture::scaleUpdated);
        QTest::touchEvent(&other, m_device)
                .press(0, QPoint(100, 100), &other)
                .press(1, QPoint(150, 100), &other);
        // The distance grows from 50 to 110 pixels, which is plainly a pinch, while the midpoint
        // moves from (125,100) to (135,110). The widget was not grabbed for scaling, so just the
        // pan of (10,10) may be reported.
        QTest::touchEvent(&other, m_device)
                .move(0, QPoint(80, 110), &other)
                .move(1, QPoint(190, 110), &other);
        QTest::touchEvent(&other, m_device)
                .release(0, QPoint(80, 110), &other)
                .release(1, QPoint(190, 110), &other);
        QCOMPARE(panned.count(), 1);
        QCOMPARE(panned.first().at(0).value<QWidget *>(), &other);
        QCOMPARE(panned.first().at(1).toPointF(), QPointF(10, 10));
        QCOMPARE(pinched.count(), 0);
    }

private:
    QTouchDevice *m_device = nullptr;
    QWidget m_widget;
};

ORV_TEST_MAIN(tst_OrvGesture)
#include "tst_orvgesture.moc"
