/*
 * Checks the preview window around the player form: its sizes, moving and scaling by gesture,
 * maximising, and the lifetime of the window and its form. Gestures are mostly imitated by
 * emitting the signals of the shared OrvGesture object with the window's central widget as target,
 * after which the geometry can be read at once; one test sends real touch events. The window
 * deletes itself on close and releasePlayer() removes the form later, so guarded pointers are used
 * wherever a test outlives one of them. Clips are loaded only where a frame, a duration or a
 * playing player is needed.
 */
#include "orvtest.h"

#include "hub/textbyid.h"
#include "microlecture/microlectureform.h"
#include "microlecture/microlecturepreviewwidget.h"

#include "elidedlabel.h"
#include "orvavplayer.h"
#include "orvgesture.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedLayout>
#include <QTouchDevice>

namespace {

// Owns a shown window that may also delete itself. The QPointer becomes null when that happens, so
// the delete in the destructor then does nothing; a unique_ptr would delete the window a second
// time.
struct Fixture
{
    explicit Fixture(bool dark = false)
        : window(new MicrolecturePreviewWidget(dark))
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The offscreen screen: room to move in.
        window->move(screen().center() - window->rect().center());
    }
    ~Fixture() { delete window.data(); }

    QRect screen() const { return window->screen()->geometry(); }
    QWidget *central() const
    {
        return window->findChild<QWidget *>(QStringLiteral("widget_central"));
    }
    QWidget *output() const
    {
        return window->findChild<QWidget *>(QStringLiteral("widget_output"));
    }
    QWidget *form() const
    {
        return window->findChild<QWidget *>(QStringLiteral("MicrolectureForm"));
    }
    void doubleClick(Qt::MouseButton button)
    {
        // The event goes straight to the video area, with no press or release before it, so only
        // the handling of the double-click is exercised. sendEvent() returns after it has been
        // handled.
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(10, 10), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(output(), &click);
    }

    QPointer<MicrolecturePreviewWidget> window;
};

} // namespace

class tst_MicrolecturePreviewWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aNewWindow_data();
    void aNewWindow();
    void videoFiles();
    void secondFormIsTheFirstResized();
    void aSizeWithoutWidthKeepsTheSizes();
    void panKeepsTheWindowOnTheScreen_data();
    void panKeepsTheWindowOnTheScreen();
    void twoFingersMoveTheWindow();
    void pinchKeepsTheCentre_data();
    void pinchKeepsTheCentre();
    void gestureResize();
    void doubleClickMaximises();
    void oneDoubleClickAfterASecondForm();
    void releasePlayerFromTheFormsOwnButton();
    void closeButtonOnlyTells();
};

// The theme decides both the height of the title bar and the overall size, so each row gives the
// pair to expect.
void tst_MicrolecturePreviewWidget::aNewWindow_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("titleHeight");
    QTest::newRow("dark") << true << QSize(672, 492) << 26;
    QTest::newRow("light") << false << QSize(672, 523) << 40;
}

// The minimum of 300 x 253 is the same for both themes. It comes from the 672 x 378 video: 300
// wide gives 168.75 high, rounded to 169; the control bar adds 44 and a title of 40 completes 253.
void tst_MicrolecturePreviewWidget::aNewWindow()
{
    QFETCH(bool, dark);
    QFETCH(QSize, size);
    QFETCH(int, titleHeight);
    Fixture f(dark);
    QCOMPARE(f.window->size(), size);
    // Sized while the title bar was still 40 high.
    QCOMPARE(f.window->minimumSize(), QSize(300, 253));
    QCOMPARE(f.window->findChild<QWidget *>(QStringLiteral("widget_title"))->height(), titleHeight);
    QCOMPARE(f.window->findChild<ElidedLabel *>(QStringLiteral("label_filename"))->fullText(),
             textById("ID_microlecturepreview_MicrolecturePreview"));
    QVERIFY(f.window->findChild<QPushButton *>(QStringLiteral("btn_close"))->isVisible());
    QVERIFY(!f.window->findChild<QPushButton *>(QStringLiteral("btn_max"))->isVisible());
    QVERIFY(!f.window->findChild<QPushButton *>(QStringLiteral("btn_min"))->isVisible());
    QVERIFY(f.window->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(f.window->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(f.window->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(f.window->windowModality(), Qt::ApplicationModal);
    auto *pages = static_cast<QStackedLayout *>(f.output()->layout());
    // Index 2 is the loading page: a window that was given no clip waits there.
    QCOMPARE(pages->currentIndex(), 2);
    QCOMPARE(f.form()->parentWidget(), f.central());
}

void tst_MicrolecturePreviewWidget::videoFiles()
{
    Fixture f;
    auto *player = f.window->findChild<OrvAVPlayer *>();
    QSignalSpy loaded(player, &OrvAVPlayer::loaded);
    f.window->setMicrolecrureVideoFile(1, OrvTest::mediaPath("red.mp4"), QString(), 0);
    QVERIFY(loaded.wait(5000));
    QCOMPARE(static_cast<QStackedLayout *>(f.output()->layout())->currentIndex(), 0);
    QTRY_VERIFY(!f.window->getFirstFramImage().isNull());
    QCOMPARE(OrvTest::colorName(f.window->getFirstFramImage()), QStringLiteral("red"));
    // The window reports whole seconds, with the fraction of the player's duration cut off.
    QCOMPARE(f.window->getDuration(), qint64(player->durationF()));
    // The last argument decides whether the continue button, pushButton_2, is shown. It takes
    // effect although the path is empty.
    f.window->setMicrolectureInfo(1, 1, 2, QString(), QString(), QString(), false);
    QVERIFY(!f.window->findChild<QPushButton *>(QStringLiteral("pushButton_2"))->isVisible());
}

void tst_MicrolecturePreviewWidget::secondFormIsTheFirstResized()
{
    Fixture f;
    QWidget *first = f.form();
    // Asking for a form when there is one already gives the same form back, resized for the new
    // video and loading the given file.
    QWidget *again = static_cast<QWidget *>(f.window->createMicroRecordForm(
            OrvTest::mediaPath("large.mp4"), QString(), true, QSize(1280, 720)));
    QCOMPARE(again, first);
    // 1280 x 764 (the control bar below the video) and the 40-high title;
    // the minimum is the video 300 wide, 169 high, with the same.
    QCOMPARE(f.window->size(), QSize(1280, 764 + 40));
    // For 1280 x 720 the height at 300 wide is 168.75 again, so 169 + 44 = 213, plus the title of
    // 40.
    QCOMPARE(f.window->minimumSize(), QSize(300, 213 + 40));
    // The spy is made after the call that starts the load. That is early enough only because
    // loaded is emitted later, from the event loop.
    QSignalSpy loaded(f.window->findChild<OrvAVPlayer *>(), &OrvAVPlayer::loaded);
    QVERIFY(loaded.wait(5000));
}

// A width of 0 leaves no proportion from which to work out a minimum height, so both sizes have to
// stay as they were and a warning is logged.
void tst_MicrolecturePreviewWidget::aSizeWithoutWidthKeepsTheSizes()
{
    Fixture f;
    const QSize size = f.window->size();
    const QSize minimum = f.window->minimumSize();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("without a width")));
    f.window->createMicroRecordForm(QString(), QString(), true, QSize(0, 720));
    QCOMPARE(f.window->size(), size);
    QCOMPARE(f.window->minimumSize(), minimum);
}

// The deltas of 5000 are meant to be larger than the screen, so that the window has to stop at the
// edge.
void tst_MicrolecturePreviewWidget::panKeepsTheWindowOnTheScreen_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QString>("where");
    QTest::newRow("a small move") << QPoint(10, -5) << "moved";
    QTest::newRow("past the left edge") << QPoint(-5000, 0) << "left";
    QTest::newRow("past the bottom right") << QPoint(5000, 5000) << "bottom right";
}

void tst_MicrolecturePreviewWidget::panKeepsTheWindowOnTheScreen()
{
    QFETCH(QPoint, delta);
    QFETCH(QString, where);
    Fixture f;
    const QRect before = f.window->geometry();
    // The signal is shared by all widgets and carries its target. The window answers only for its
    // central widget, which the second emit below checks by naming the video area instead.
    Q_EMIT OrvGesture::instance()->scalePanned(f.central(), delta);
    const QRect after = f.window->geometry();
    QCOMPARE(after.size(), before.size());
    if (where == QLatin1String("moved"))
        QCOMPARE(after.topLeft(), before.topLeft() + delta);
    else if (where == QLatin1String("left"))
        QCOMPARE(after.topLeft(), QPoint(f.screen().left(), before.top()));
    else
        QCOMPARE(after.bottomRight(), f.screen().bottomRight());
    // Gestures on other widgets are someone else's.
    Q_EMIT OrvGesture::instance()->scalePanned(f.output(), QPoint(3, 3));
    QCOMPARE(f.window->geometry(), after);
}

// Each touchEvent() statement sends its event when the temporary object is destroyed, at the
// semicolon. The three statements therefore make one sequence of begin, update and end; joined
// together they would not. Both fingers move by (20, 10), so the distance between them stays 100
// and the gesture is a pan without scaling.
void tst_MicrolecturePreviewWidget::twoFingersMoveTheWindow()
{
    Fixture f;
    QTouchDevice *device = QTest::createTouchDevice();
    const QRect before = f.window->geometry();
    QWidget *body = f.central();
    QTest::touchEvent(body, device)
            .press(0, QPoint(100, 100), body)
            .press(1, QPoint(200, 100), body);
    QTest::touchEvent(body, device).move(0, QPoint(120, 110), body).move(1, QPoint(220, 110), body);
    QTest::touchEvent(body, device)
            .release(0, QPoint(120, 110), body)
            .release(1, QPoint(220, 110), body);
    QCOMPARE(f.window->geometry(), before.translated(20, 10));
}

// The sizes start from 672 x 523. Half is 336 x 261.5, cut to 261. A tenth would be about 67 x 52,
// below the minimum, so 300 x 253 is used.
void tst_MicrolecturePreviewWidget::pinchKeepsTheCentre_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QSize>("size");
    QTest::newRow("half") << 0.5 << QSize(336, 261);
    QTest::newRow("stops at the minimum") << 0.1 << QSize(300, 253);
    QTest::newRow("no change") << 1.0 << QSize(672, 523);
}

void tst_MicrolecturePreviewWidget::pinchKeepsTheCentre()
{
    QFETCH(double, factor);
    QFETCH(QSize, size);
    Fixture f;
    const QRect before = f.window->geometry();
    Q_EMIT OrvGesture::instance()->scaleUpdated(f.central(), factor, factor);
    QCOMPARE(f.window->size(), size);
    // Sizes are whole pixels, so an odd difference cannot be shared equally by the two sides. A
    // shift of one pixel is allowed for that.
    QVERIFY((f.window->geometry().center() - before.center()).manhattanLength() <= 1);

    // At the screen's corner the grown window is cropped there: it grows
    // to the right and down only.
    f.window->move(f.screen().left(), f.screen().top());
    const QRect cornered = f.window->geometry();
    Q_EMIT OrvGesture::instance()->scaleUpdated(f.central(), 1.2, 1.2);
    const QRect grown = f.window->geometry();
    QCOMPARE(grown.topLeft(), f.screen().topLeft());
    // Growing about the centre adds half the increase on each side. At the corner the half on the
    // left falls off the screen and is cut, so the width ends between the old one and 1.2 times
    // it. From 672, some 67 pixels are added on the right instead of 134 in all. The height
    // behaves alike.
    QVERIFY(grown.width() > cornered.width() && grown.width() < int(cornered.width() * 1.2));
    QVERIFY(grown.height() > cornered.height() && grown.height() < int(cornered.height() * 1.2));
}

// The four numbers move the left, top, right and bottom edges. 672 - 200 - 200 = 272 is under the
// minimum width of 300, so the horizontal part is dropped whole, not reduced to fit. The height of
// 513 is allowed, so the top edge still moves by 10.
void tst_MicrolecturePreviewWidget::gestureResize()
{
    Fixture f;
    const QRect before = f.window->geometry();
    // Narrower than the minimum: the horizontal edges stay, the vertical
    // ones move.
    QVERIFY(QMetaObject::invokeMethod(f.window, "onGestureResized", Q_ARG(int, 200), Q_ARG(int, 10),
                                      Q_ARG(int, -200), Q_ARG(int, 0)));
    QCOMPARE(f.window->geometry(), before.adjusted(0, 10, 0, 0));
}

void tst_MicrolecturePreviewWidget::doubleClickMaximises()
{
    Fixture f;
    QVERIFY(!f.window->isMaximized());
    f.doubleClick(Qt::LeftButton);
    QTRY_VERIFY(f.window->isMaximized());
    QCOMPARE(f.window->findChild<QPushButton *>(QStringLiteral("btn_max"))->property("maxed"),
             QVariant(true));
    // Only the left button switches between the two states; the right one has to leave the window
    // maximised.
    f.doubleClick(Qt::RightButton);
    QVERIFY(f.window->isMaximized());
    f.doubleClick(Qt::LeftButton);
    QTRY_VERIFY(!f.window->isMaximized());
}

// Further requests for the form must not upset the double-click. If leftover handlers cancelled
// each other out, the window would end in its normal state.
void tst_MicrolecturePreviewWidget::oneDoubleClickAfterASecondForm()
{
    Fixture f;
    f.window->createMicroRecordForm(QString(), QString(), true, QSize(672, 378));
    f.window->createMicroRecordForm(QString(), QString(), true, QSize(672, 378));
    f.doubleClick(Qt::LeftButton);
    QTRY_VERIFY(f.window->isMaximized());
}

// The host may release the player while handling a click on the form's own button. The form is
// then still in use further up the call stack, so it must be silenced and hidden at once but
// deleted only later, from the event loop.
void tst_MicrolecturePreviewWidget::releasePlayerFromTheFormsOwnButton()
{
    Fixture f;
    QPointer<QWidget> form = f.form();
    QPointer<OrvAVPlayer> player = f.window->findChild<OrvAVPlayer *>();
    QSignalSpy loaded(player.data(), &OrvAVPlayer::loaded);
    f.window->setMicrolecrureVideoFile(1, OrvTest::mediaPath("red.mp4"), QString(), 0);
    QVERIFY(loaded.wait(5000));
    // A failed QVERIFY in the lambda returns from the lambda alone, so this flag is what tells the
    // test that the signal came at all.
    bool released = false;
    connect(f.window, &MicrolecturePreviewWidget::completeRecord, this, [&] {
        f.window->releasePlayer();
        released = true;
        // Let go at once: nothing of the form answers any more.
        QVERIFY(f.window->getFirstFramImage().isNull());
        QCOMPARE(f.window->getDuration(), 0);
    });
    QTest::mouseClick(f.window->findChild<QPushButton *>(QStringLiteral("pushButton")),
                      Qt::LeftButton);
    QVERIFY(released);
    // Straight after the click the form still exists, hidden and not playing. These checks have to
    // come before the wait below, which lets the event loop delete it.
    QVERIFY(form);
    QVERIFY(!form->isVisible());
    QVERIFY(!player->isPlaying());
    QTRY_VERIFY(!form);
    // What needs the form does nothing now.
    f.window->setMicrolecrureVideoFile(1, OrvTest::mediaPath("blue.mp4"), QString(), 0);
    f.window->setVisibleContinueBtn(false);
    f.window->setDisabledBtn(true);
    QCOMPARE(f.window->getDuration(), 0);
}

// The close button emits closeBtnClicked and leaves the window open, so closing is up to whoever
// listens. close() itself ends in deletion, which is waited for because it may happen later.
void tst_MicrolecturePreviewWidget::closeButtonOnlyTells()
{
    Fixture f;
    QSignalSpy closing(f.window.data(), &MicrolecturePreviewWidget::closeBtnClicked);
    QTest::mouseClick(f.window->findChild<QPushButton *>(QStringLiteral("btn_close")),
                      Qt::LeftButton);
    QCOMPARE(closing.count(), 1);
    QVERIFY(f.window->isVisible());
    f.window->setVisibleCloseBtn(false);
    QVERIFY(!f.window->findChild<QPushButton *>(QStringLiteral("btn_close"))->isVisible());
    // Closing deletes it.
    f.window->close();
    QTRY_VERIFY(!f.window);
}

ORV_TEST_MAIN(tst_MicrolecturePreviewWidget)
#include "tst_microlecturepreviewwidget.moc"
