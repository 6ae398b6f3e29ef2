/*
 * Drives the video player form inside its preview window and checks what a user would see: pages,
 * slider, labels, poster, buttons and volume. Each test builds its own Fixture, which shows a
 * window and finds widgets by object name, so renaming a widget in the form breaks the lookups
 * here. Tests that need a clip go through load(), which waits for the player to report it loaded;
 * later checks read the widgets or emit player signals by hand. Errors are brought about in two
 * ways, by a file the player cannot load and by an error code handed to the window.
 */
#include "orvtest.h"

#include "hub/textbyid.h"
#include "microlecture/microlecturepreviewwidget.h"

#include "errorwidget.h"
#include "orvavplayer.h"
#include "volumebutton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedLayout>

// The player form as the preview window holds it: the window makes it,
// and everything here is reached through the window's interface and the
// form's widgets, as the client sees them.
namespace {

// The values are indexes into the stacked layout of the video area, so they have to follow the
// order in which the form stacks its pages.
enum Page {
    VideoPage = 0,
    ErrorPage = 1,
    LoadingPage = 2,
};

struct Fixture
{
    explicit Fixture(bool dark = false)
        : window(new MicrolecturePreviewWidget(dark))
    {
        // The unique_ptr owns the window. If the window also deleted itself on close, it would be
        // destroyed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        // isVisible() is true only when the ancestors are shown too, so the visibility checks in
        // the tests need the window on the screen first.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    template<class T>
    T *child(const char *name) const
    {
        // Searches the whole widget tree and gives null when no descendant has both this name and
        // this type.
        return window->findChild<T *>(QLatin1String(name));
    }
    QWidget *form() const { return child<QWidget>("MicrolectureForm"); }
    QWidget *output() const { return child<QWidget>("widget_output"); }
    QSlider *slider() const { return child<QSlider>("horizontalSlider"); }
    QPushButton *playButton() const { return child<QPushButton>("btn_play"); }
    QWidget *overlay() const { return child<QWidget>("widget_play"); }
    OrvAVPlayer *player() const { return window->findChild<OrvAVPlayer *>(); }
    // static_cast does not check the type, so the video area's layout has to be a QStackedLayout.
    int page() const { return static_cast<QStackedLayout *>(output()->layout())->currentIndex(); }
    // The poster: the label on the video area beside the pages.
    QLabel *poster() const
    {
        // Only direct children count: a recursive search could return a label from inside one of
        // the pages instead of the poster.
        const QList<QLabel *> labels
                = output()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        return labels.isEmpty() ? nullptr : labels.first();
    }
    // Starts a clip and returns when the player emits loaded, or records a failure after 5
    // seconds. The spy is connected before the path is set, so the signal cannot slip by. wait()
    // counts only signals that arrive while it runs, so this relies on the load finishing
    // asynchronously. A failed QVERIFY leaves load() alone; the calling test goes on.
    void load(const char *clip)
    {
        QSignalSpy loaded(player(), &OrvAVPlayer::loaded);
        window->setMicrolectureInfo(1, 0, 2, QStringLiteral("Maths"),
                                    OrvTest::mediaPath(QLatin1String(clip)), QString(), true);
        QVERIFY(loaded.wait(5000));
    }
    void press(QWidget *target)
    {
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    }

    std::unique_ptr<MicrolecturePreviewWidget> window;
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data is not a
// test itself: it supplies the rows for the test of the same name.
class tst_MicrolectureForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheLoadingPage();
    void loadsAndPlays();
    void theEndShowsThePoster();
    void aPressOnTheVideoPausesAndResumes();
    void playButtonStartsAgain();
    void sliderSeeks();
    void volume();
    void errorPage_data();
    void errorPage();
    void errorPageStaysUntilANewLoad();
    void posterPlacement();
    void previewImageByName();
    void darkTheme();
    void loadingAnimation();
    void actionButtons();
};

void tst_MicrolectureForm::startsOnTheLoadingPage()
{
    Fixture f;
    QCOMPARE(f.page(), int(LoadingPage));
    QVERIFY(!f.slider()->isEnabled());
    QVERIFY(!f.playButton()->isEnabled());
    QCOMPARE(f.child<QLabel>("label_position")->text(), QStringLiteral("0:00"));
    QCOMPARE(f.child<QLabel>("label_duration")->text(), QStringLiteral("0:00"));
    QVERIFY(!f.child<QPushButton>("btn_volume")->isVisible());
    QVERIFY(f.child<VolumeButton>("widget_volume")->isVisible());
    QVERIFY(!f.overlay()->isVisible());
    QCOMPARE(f.child<QPushButton>("pushButton")->text(), textById("ID_Stop"));
    QCOMPARE(f.child<QPushButton>("pushButton_2")->text(), textById("ID_microlecture_Continue"));
    QVERIFY(f.child<QPushButton>("pushButton_2")->isVisible());
    QVERIFY(f.window->getFirstFramImage().isNull());
    QCOMPARE(f.window->getDuration(), 0);
    // An empty path changes nothing.
    f.window->setMicrolectureInfo(1, 0, 2, QString(), QString(), QString(), true);
    QCOMPARE(f.page(), int(LoadingPage));
    QVERIFY(f.player()->file().isEmpty());
}

void tst_MicrolectureForm::loadsAndPlays()
{
    Fixture f;
    f.load("ramp.mp4");
    QCOMPARE(f.page(), int(VideoPage));
    QCOMPARE(f.slider()->minimum(), 0);
    // The slider counts in the player's own duration units, milliseconds, while getDuration()
    // below gives whole seconds: the same clip is about 2000 on one and 2 on the other.
    QCOMPARE(f.slider()->maximum(), int(f.player()->duration()));
    QCOMPARE(f.child<QLabel>("label_duration")->text(), QStringLiteral("0:02"));
    QVERIFY(f.slider()->isEnabled());
    QVERIFY(f.playButton()->isEnabled());
    QVERIFY(f.player()->isPlaying());
    QCOMPARE(f.playButton()->property("playing").toBool(), true);
    QCOMPARE(f.window->getDuration(), 2);
    // The first frame may arrive after the loaded signal, so it is polled for rather than read
    // once.
    QTRY_COMPARE(f.window->getFirstFramImage().isNull(), false);
    QCOMPARE(OrvTest::rampFrameNumber(f.window->getFirstFramImage()), 0);
    // The slider and the position follow playback.
    QTRY_VERIFY(f.slider()->value() >= 500);
    QCOMPARE(f.child<QLabel>("label_position")->text(),
             OrvAVPlayer::formatTime(f.slider()->value(), false));
    // The clip shows a new frame every 100 ms (sliderSeeks finds frame 15 at 1500 ms), so at 500
    // ms frame 5 is due. Asking for 4 leaves one frame of slack between the position and the
    // picture.
    QVERIFY(OrvTest::rampFrameNumber(f.player()->widget()->grab().toImage()) >= 4);
}

void tst_MicrolectureForm::theEndShowsThePoster()
{
    Fixture f;
    f.load("red.mp4");
    QVERIFY(!f.poster()->isVisible());
    // The clip plays to its end in real time, hence the explicit timeout of 5 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(f.player()->state(), PlayStopped, 5000);
    QCOMPARE(f.slider()->value(), f.slider()->maximum());
    QVERIFY(f.poster()->isVisible());
    QCOMPARE(f.playButton()->property("playing").toBool(), false);
    // The poster lies beside the stacked pages and is not one of them, so showing it leaves the
    // page index alone.
    QCOMPARE(f.page(), int(VideoPage));
}

void tst_MicrolectureForm::aPressOnTheVideoPausesAndResumes()
{
    Fixture f;
    f.load("ramp.mp4");
    f.press(f.output());
    QVERIFY(f.player()->isPaused());
    QVERIFY(f.overlay()->isVisible());
    QCOMPARE(f.overlay()->parentWidget(), f.form());
    // The overlay is a child of the form, not of the video area, so the centre of the video is
    // taken through global coordinates into the form's before it is compared. The overlay's top
    // left corner belongs 25 pixels left of and above that point.
    const QPoint centre = f.form()->mapFromGlobal(
            f.output()->mapToGlobal(QPoint(f.output()->width() / 2, f.output()->height() / 2)));
    QCOMPARE(f.overlay()->pos(), centre - QPoint(25, 25));
    // A press on the overlay resumes.
    f.press(f.overlay());
    QVERIFY(!f.player()->isPaused());
    QVERIFY(f.player()->isPlaying());
    QVERIFY(!f.overlay()->isVisible());
}

void tst_MicrolectureForm::playButtonStartsAgain()
{
    Fixture f;
    f.load("red.mp4");
    QTRY_COMPARE_WITH_TIMEOUT(f.player()->state(), PlayStopped, 5000);
    QSignalSpy states(f.player(), &OrvAVPlayer::stateChanged);
    QTest::mouseClick(f.playButton(), Qt::LeftButton);
    QCOMPARE(f.player()->state(), PlayPlaying);
    QVERIFY(!f.overlay()->isVisible());
    QVERIFY(!f.poster()->isVisible());
    // At the end the slider stood at its maximum, so a lower value shows that playback began again
    // from an earlier position.
    QTRY_VERIFY(f.slider()->value() < f.slider()->maximum());
}

void tst_MicrolectureForm::sliderSeeks()
{
    Fixture f;
    f.load("ramp.mp4");
    f.press(f.output()); // paused, so only the seeks move it
    QVERIFY(f.player()->isPaused());
    // Pressing seeks at once to the slider's value.
    f.slider()->setValue(1000);
    // setValue() only places the handle; setSliderDown(true) is what emits sliderPressed, as a
    // mouse press on the handle would.
    f.slider()->setSliderDown(true);
    QCOMPARE(f.player()->position(), 1000);
    // While it is held, the player's positions leave it alone; each drag
    // step seeks.
    Q_EMIT f.player()->positionChanged(300);
    QCOMPARE(f.slider()->value(), 1000);
    // With the slider held down, setSliderPosition() emits sliderMoved, so this stands for one
    // step of a drag.
    f.slider()->setSliderPosition(1500);
    QCOMPARE(f.player()->position(), 1500);
    // The label drops the fraction: 1500 ms reads 0:01, not 0:02.
    QCOMPARE(f.child<QLabel>("label_position")->text(), QStringLiteral("0:01"));
    QTRY_COMPARE(OrvTest::rampFrameNumber(f.player()->widget()->grab().toImage()), 15);
    // Once the handle is released the slider follows the player again, so the same hand-made
    // position of 300 that was ignored above now moves it.
    f.slider()->setSliderDown(false);
    Q_EMIT f.player()->positionChanged(300);
    QCOMPARE(f.slider()->value(), 300);
}

void tst_MicrolectureForm::volume()
{
    Fixture f;
    auto *control = f.child<VolumeButton>("widget_volume");
    // The control counts from 0 to 100 and the player from 0 to 1, so 30 on the control is 0.3 in
    // the player. The first comparison checks that the two agree before anyone touches the
    // control.
    QCOMPARE(f.player()->volume(), control->volume() / 100.0);
    control->setVolume(30);
    QCOMPARE(f.player()->volume(), 0.3);
    f.load("red.mp4");
    // Loading a clip must not put the volume back to its starting value.
    QCOMPARE(f.player()->volume(), 0.3);
}

// A hostError of 0 lets the player try the corrupt file and fail by itself; any other value is
// passed in as a failure the host already knows of. The second column is the pattern of the
// warning the form logs.
void tst_MicrolectureForm::errorPage_data()
{
    QTest::addColumn<int>("hostError");
    QTest::addColumn<QString>("logged");
    QTest::newRow("corrupt file") << 0 << "Error: -\\d+, .*corrupt.mp4";
    // The window's own error: code 4, no decoder text, whatever it was.
    QTest::newRow("load error from the host") << 7 << "^Error: 4, $";
}

void tst_MicrolectureForm::errorPage()
{
    QFETCH(int, hostError);
    QFETCH(QString, logged);
    Fixture f;
    // Has to come before the load, since it applies to messages still to be logged. The test also
    // fails if no matching message arrives, so this checks the log as well as keeping it quiet.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
    if (hostError == 0)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot load")));
    QSignalSpy failed(f.player(), &OrvAVPlayer::error);
    f.window->setMicrolecrureVideoFile(0, OrvTest::mediaPath("corrupt.mp4"), QString(), hostError);
    if (hostError == 0)
        QVERIFY(failed.wait(5000));
    else
        QVERIFY(f.player()->file().isEmpty());
    QCOMPARE(f.page(), int(ErrorPage));
    QCOMPARE(f.child<ErrorWidget>("widget_errorWidget")->errorHint(),
             textById("ID_microlectureform_ErrorTryReOpen"));
    QVERIFY(!f.slider()->isEnabled());
    QVERIFY(!f.playButton()->isEnabled());
    QVERIFY(f.window->getFirstFramImage().isNull());
    QCOMPARE(f.window->getDuration(), 0);
}

void tst_MicrolectureForm::errorPageStaysUntilANewLoad()
{
    Fixture f;
    f.load("red.mp4");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error: 4")));
    f.window->setMicrolecrureVideoFile(0, QString(), QString(), 1);
    QCOMPARE(f.page(), int(ErrorPage));
    // The player going on (or stopping) does not hide the error.
    f.player()->stop();
    // The state signals are emitted by hand to check that neither playing nor stopped switches the
    // page back. Only the new load below does.
    Q_EMIT f.player()->stateChanged(PlayPlaying);
    Q_EMIT f.player()->stateChanged(PlayStopped);
    QCOMPARE(f.page(), int(ErrorPage));
    f.load("blue.mp4");
    QCOMPARE(f.page(), int(VideoPage));
}

void tst_MicrolectureForm::posterPlacement()
{
    Fixture f;
    // The window's form is sized for 672 x 378; its video area made
    // 672 x 500.
    f.window->setMinimumSize(0, 0);
    // The heights are the title bar, the wanted video area, the control bar and widget_2, 640 in
    // all.
    f.window->resize(672, 40 + 500 + 44 + 56);
    QTRY_COMPARE(f.output()->size(), QSize(672, 500));
    // The poster keeps the 16:9 shape of 672 x 378 at full width and is centred in the height:
    // (500 - 378) / 2 = 61 above and below.
    QCOMPARE(f.poster()->geometry(), QRect(0, 61, 672, 378));
}

void tst_MicrolectureForm::previewImageByName()
{
    Fixture f;
    QPixmap cover(16, 9);
    cover.fill(Qt::green);
    // The slot is called through the meta-object, so its name and its QPixmap argument are part of
    // what is tested: invokeMethod() returns false when either does not match.
    QVERIFY(QMetaObject::invokeMethod(f.form(), "onPreviewImageParsed", Q_ARG(QPixmap, cover)));
    QCOMPARE(f.poster()->pixmap(Qt::ReturnByValue).size(), QSize(16, 9));
    QVERIFY(f.poster()->isVisible());
}

void tst_MicrolectureForm::darkTheme()
{
    Fixture f(true);
    QCOMPARE(f.form()->property("dark").toBool(), true);
    QCOMPARE(f.child<QPushButton>("pushButton")->height(), 24);
    QCOMPARE(f.child<QPushButton>("pushButton_2")->height(), 24);
    QCOMPARE(f.child<QWidget>("widget_2")->height(), 44);
    QVERIFY(f.child<QPushButton>("pushButton")
                    ->styleSheet()
                    .contains(QLatin1String("border-radius:3px")));
    Fixture light;
    QVERIFY(!light.form()->property("dark").toBool());
    QCOMPARE(light.child<QWidget>("widget_2")->height(), 56);
}

void tst_MicrolectureForm::loadingAnimation()
{
    Fixture f;
    auto *label = f.child<QWidget>("widget_loading")->findChild<QLabel *>(QStringLiteral("label"));
    QCOMPARE(label->size(), QSize(80, 80));
    QTRY_VERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
    const QSize frame = label->pixmap(Qt::ReturnByValue).size();
    QVERIFY(frame.width() <= 80 && frame.height() <= 80);
    // The picture is scaled to fit the 80 x 80 label with its proportions kept, so one side has to
    // fill it. 80 x 60 passes; 60 x 60 would mean it was not scaled up.
    QVERIFY(frame.width() == 80 || frame.height() == 80);
}

void tst_MicrolectureForm::actionButtons()
{
    Fixture f;
    QSignalSpy complete(f.window.get(), &MicrolecturePreviewWidget::completeRecord);
    QSignalSpy more(f.window.get(), &MicrolecturePreviewWidget::continueRecording);
    QTest::mouseClick(f.child<QPushButton>("pushButton"), Qt::LeftButton);
    QTest::mouseClick(f.child<QPushButton>("pushButton_2"), Qt::LeftButton);
    QCOMPARE(complete.count(), 1);
    QCOMPARE(more.count(), 1);
    // The clicks come first because a disabled button emits nothing. One call disables both
    // buttons, while setVisibleContinueBtn() concerns pushButton_2 alone.
    f.window->setDisabledBtn(true);
    QVERIFY(!f.child<QPushButton>("pushButton")->isEnabled());
    QVERIFY(!f.child<QPushButton>("pushButton_2")->isEnabled());
    f.window->setVisibleContinueBtn(false);
    QVERIFY(!f.child<QPushButton>("pushButton_2")->isVisible());
}

// Q_OBJECT is used in a .cpp file here, so the generated .moc has to be included at the end for
// the class to link.
ORV_TEST_MAIN(tst_MicrolectureForm)
#include "tst_microlectureform.moc"
