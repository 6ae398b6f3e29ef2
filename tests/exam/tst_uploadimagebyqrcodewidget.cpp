/*
 * Tests the panel's looks, its ways of closing, the turning and signing of a photo on its image
 * page, and its loading state. A new panel is disabled while it loads, so tests that click first
 * wait for isEnabled(). The compact panel, mode 1 outside the classroom, deletes itself when it
 * closes or loses the user's attention, whereas the other panels stay with their owner; tests that
 * let it go therefore release() their pointer. The user, the classroom model and the loading
 * timeout are shared by the whole process, so whatever a test changes there has to be put back.
 */
#include "orvtest.h"

#include "phonepanel.h"
#include "phoneuploadserver.h"

#include "exam/uploadimagebyqrcodewidget.h"
#include "hub/imsignalobject.h"

#include "coreengine.h"
#include "framelessmanager.h"
#include "model.h"
#include "orvmessagebox.h"
#include "orvtitlebar.h"
#include "orvtouch.h"
#include "orvtrack.h"
#include "waitingspinnerwidget.h"

#include <QAbstractButton>
#include <QFile>
#include <QFontMetrics>
#include <QGraphicsView>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QWindow>

#include <memory>

using PhonePanel::appendixFor;

namespace {

// Events with other names are left out, and the recorded order is kept, so last() is the most
// recent one.
QList<OrvTrackEvent> loadingEvents()
{
    QList<OrvTrackEvent> events;
    for (const OrvTrackEvent &event : OrvTrack::instance()->recentEvents()) {
        if (event.name == QLatin1String("LoadingTips"))
            events.append(event);
    }
    return events;
}

// A 4 x 2 photo, white with its top-left pixel red, so that a turn shows
// where that corner went.
QPixmap markedPhoto()
{
    // The sides differ, so a quarter turn shows in the size as well: 4 x 2 becomes 2 x 4.
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    return QPixmap::fromImage(image);
}

QString base64(const QPixmap &pixmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG is lossless, so the panel gets the very pixels that the tests compare with later.
    pixmap.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Where the red pixel is: "top-left", "top-right" ...
QString redCorner(const QImage &image)
{
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    // Green has to be checked too, because white also has a red value of 255. The thresholds leave
    // room for small changes in colour.
    const auto red = [&image](int x, int y) {
        return qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 60;
    };
    if (red(0, 0))
        return QStringLiteral("top-left");
    if (red(right, 0))
        return QStringLiteral("top-right");
    if (red(right, bottom))
        return QStringLiteral("bottom-right");
    if (red(0, bottom))
        return QStringLiteral("bottom-left");
    return QStringLiteral("none");
}

// Calls the method by name through the meta-object. A direct call is needed to get the return
// value back; if name or arguments do not match, the result stays a null pixmap.
QPixmap callAddWaterMark(UploadImageByQRCodeWidget *panel, const QPixmap &pixmap)
{
    QPixmap result;
    QMetaObject::invokeMethod(panel, "addWaterMark", Qt::DirectConnection,
                              Q_RETURN_ARG(QPixmap, result), Q_ARG(QPixmap, pixmap));
    return result;
}

// Has to be the font the panel signs with, as watermarkFits() derives its picture sizes from it.
QFont watermarkFont()
{
    QFont font;
    font.setPixelSize(14);
    return font;
}

QPixmap white(int width, int height)
{
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::white);
    return pixmap;
}

// Looks at columns fromX up to but not including toX, cut off at the right edge. Any pixel that is
// not opaque white counts, even a faint edge of a letter. fromX must not be negative.
bool hasInk(const QImage &image, int fromX, int toX)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = fromX; x < toX && x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
        }
    }
    return false;
}

} // namespace

class tst_UploadImageByQRCodeWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void looks_data();
    void looks();
    void compactChoices();
    void closing_data();
    void closing();
    void hubClosesEveryPanel();
    void compactGoesWhenTheUserTurnsAway();
    void compactStaysForItsOwnErrorBox();
    void rotation_data();
    void rotation();
    void watermarkFits_data();
    void watermarkFits();
    void watermarkSignsTheClassroomName();
    void signedPhotoOnTheImagePage();
    void loadingTimesOut();
    void classroomFrame();

private:
    // The caller owns the panel. A test that lets the compact panel delete itself has to release()
    // the pointer, or it would be deleted twice.
    std::unique_ptr<UploadImageByQRCodeWidget> shownPanel(int mode = 0, bool classroom = false);

    std::unique_ptr<PhoneUploadServer> m_server;
};

void tst_UploadImageByQRCodeWidget::initTestCase()
{
    qRegisterMetaType<UploadImageByQRCodeList>("UploadImageByQRCodeList");
    // watermarkFits() measures the text "@Ann", so the name here and the text there belong
    // together.
    OrvEngine::CoreEngine::instance()->setCurrentUser(7, QStringLiteral("Ann"));
}

void tst_UploadImageByQRCodeWidget::init()
{
    m_server = std::make_unique<PhoneUploadServer>();
    // loadingTimesOut() counts the recorded events, so those of earlier panels must not remain.
    OrvTrack::instance()->clearRecentEvents();
}

void tst_UploadImageByQRCodeWidget::cleanup()
{
    for (OrvMessageBox *box : OrvMessageBox::shownBoxes())
        delete box;
    // An open model changes the size of classroom panels and the name in the signature, so it must
    // not outlive the test that opened it.
    Model::close();
    // The timeout is static and applies to panels built later; this undoes the 100 ms of
    // loadingTimesOut() even when that test fails halfway.
    UploadImageByQRCodeWidget::setLoadingTimeout(10000);
    m_server.reset();
}

std::unique_ptr<UploadImageByQRCodeWidget> tst_UploadImageByQRCodeWidget::shownPanel(int mode,
                                                                                     bool classroom)
{
    auto panel = std::make_unique<UploadImageByQRCodeWidget>(nullptr, classroom, mode, 1);
    panel->show();
    return panel;
}

void tst_UploadImageByQRCodeWidget::looks_data()
{
    QTest::addColumn<bool>("classroom");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("titleBar");
    QTest::addColumn<QSize>("code");

    // titleBar: its height when the layout holds it, 0 when it does not.
    QTest::newRow("compact") << false << 1 << QSize(268, 138) << 0 << QSize(64, 64);
    QTest::newRow("teacher") << false << 0 << QSize(340, 340) << 60 << QSize(240, 240);
    QTest::newRow("other page") << false << 5 << QSize(340, 340) << 60 << QSize(240, 240);
    QTest::newRow("classroom") << true << 0 << QSize(340, 340) << 24 << QSize(240, 240);
    // The two settings mix: the size comes from the classroom, while the small code and the absent
    // title bar come from the compact mode.
    QTest::newRow("classroom, compact") << true << 1 << QSize(340, 340) << 0 << QSize(64, 64);
}

void tst_UploadImageByQRCodeWidget::looks()
{
    QFETCH(bool, classroom);
    QFETCH(int, mode);
    QFETCH(QSize, size);
    QFETCH(int, titleBar);
    QFETCH(QSize, code);

    // A classroom that is not taught on tablets keeps the usual size.
    Model::open()->setTabletClass(false);
    auto panel = shownPanel(mode, classroom);
    QCOMPARE(panel->size(), size);
    // Equal limits mean that the panel has a fixed size.
    QCOMPARE(panel->minimumSize(), panel->maximumSize());
    QVERIFY(panel->windowFlags() & Qt::Tool);
    QVERIFY(panel->windowFlags() & Qt::FramelessWindowHint);

    // The title bar exists in each of these looks, even where the layout does not hold it; the
    // index check below tells the two cases apart.
    auto *bar = panel->findChild<OrvTitleBar *>();
    QVERIFY(bar);
    QCOMPARE(bar->title(), QStringLiteral("Scan to upload a photo"));
    QCOMPARE(bar->isDark(), classroom);
    QCOMPARE(panel->layout()->indexOf(bar) >= 0, titleBar > 0);
    if (titleBar > 0)
        QCOMPARE(bar->height(), titleBar);
    const FramelessManager::Options options = FramelessManager::options(panel->windowHandle());
    // The window manager gets the full title bar height in compact mode too, although the layout
    // has no bar there.
    QCOMPARE(options.titleBarHeight, classroom ? 24 : 60);
    QCOMPARE(options.dark, classroom);

    QCOMPARE(PhonePanel::qrLabel(panel.get())->size(), code);
    // The two choices belong to mode 1, in the classroom as well as outside it.
    QCOMPARE(panel->findChild<QPushButton *>(QStringLiteral("uploadLocalImage")) != nullptr,
             mode == 1);
    QCOMPARE(panel->findChild<QPushButton *>(QStringLiteral("uploadCloudImage")) != nullptr,
             mode == 1);

    QFile style(classroom
                        ? QStringLiteral(":/im/qss/OrvCommon/UploadImageByQRCodeWidget_dark.qss")
                        : QStringLiteral(":/im/qss/OrvCommon/UploadImageByQRCodeWidget_light.qss"));
    QVERIFY(style.open(QIODevice::ReadOnly));
    QCOMPARE(panel->styleSheet(), QString::fromUtf8(style.readAll()));

    // The image page is built but the QR page is the one shown.
    auto *content = panel->findChild<QWidget *>(QStringLiteral("contentWidget"));
    QVERIFY(content);
    auto *pages = qobject_cast<QStackedLayout *>(content->layout());
    QVERIFY(pages);
    QCOMPARE(pages->count(), 2);
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(pages->widget(1)->objectName(), QStringLiteral("imageWidget"));
    // The name is passed as the message, so a failure tells which widget is missing.
    for (const char *name : { "graphicsView", "bottomWidget", "leftRotateBtn", "rightRotateBtn",
                              "okBtn", "cancelBtn" })
        QVERIFY2(panel->findChild<QWidget *>(QLatin1String(name)), name);
    QCOMPARE(panel->findChild<QPushButton *>(QStringLiteral("okBtn"))->text(),
             QStringLiteral("Upload"));
    QCOMPARE(panel->findChild<QPushButton *>(QStringLiteral("okBtn"))->size(), QSize(80, 28));
    QCOMPARE(panel->findChild<QPushButton *>(QStringLiteral("leftRotateBtn"))->size(),
             QSize(24, 24));

    // Whatever the look, the code has to become readable in the end, including the one of 64 x 64
    // pixels.
    QTRY_VERIFY(!PhonePanel::qrText(panel.get()).isEmpty());
}

void tst_UploadImageByQRCodeWidget::compactChoices()
{
    auto panel = shownPanel(1);
    QSignalSpy local(panel.get(), &UploadImageByQRCodeWidget::signalUploadLocalImage);
    QSignalSpy cloud(panel.get(), &UploadImageByQRCodeWidget::signalUploadCloudImage);
    // A disabled widget takes no mouse clicks, so the clicks below would be lost during loading.
    QTRY_VERIFY(panel->isEnabled());

    auto *localChoice = panel->findChild<QPushButton *>(QStringLiteral("uploadLocalImage"));
    auto *cloudChoice = panel->findChild<QPushButton *>(QStringLiteral("uploadCloudImage"));
    QCOMPARE(localChoice->size(), QSize(131, 40));
    // Any part of a choice answers: its area, its icon and its text.
    const QList<QPushButton *> parts = localChoice->findChildren<QPushButton *>();
    // One part is the icon and the other the text; both are buttons of their own inside the
    // choice.
    QCOMPARE(parts.size(), 2);
    QTest::mouseClick(localChoice, Qt::LeftButton, {}, QPoint(3, 3));
    for (QPushButton *part : parts)
        QTest::mouseClick(part, Qt::LeftButton);
    // One click on the area and one on each of the two parts make 3. A click on a part that was
    // also counted by the choice around it would give 5.
    QCOMPARE(local.size(), 3);
    QCOMPARE(cloud.size(), 0);
    QTest::mouseClick(cloudChoice->findChildren<QPushButton *>().last(), Qt::LeftButton);
    QCOMPARE(cloud.size(), 1);
    QCOMPARE(local.size(), 3);

    // The parts are recognised by their parent; the panel's remaining buttons are not checked.
    for (QPushButton *button : panel->findChildren<QPushButton *>()) {
        if (button == localChoice || button == cloudChoice || button->parent() == localChoice
            || button->parent() == cloudChoice)
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    }
    // Texts are cut to their 72 pixels; the whole text is the tool tip.
    QPushButton *text = parts.last()->text().isEmpty() ? parts.first() : parts.last();
    QCOMPARE(text->toolTip(), QStringLiteral("Local image"));
    QCOMPARE(text->width(), 72);
}

void tst_UploadImageByQRCodeWidget::closing_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("title bar") << "title bar";
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("hub") << "hub";
}

void tst_UploadImageByQRCodeWidget::closing()
{
    QFETCH(QString, how);

    auto panel = shownPanel();
    QTRY_VERIFY(panel->isEnabled());
    QSignalSpy rejected(panel.get(), &UploadImageByQRCodeWidget::rejectUploadImage);
    // Takes the same way out each time it is called, so the second call below tests closing a
    // panel that is already closed.
    const auto close = [&] {
        if (how == QLatin1String("title bar")) {
            Q_EMIT panel->findChild<OrvTitleBar *>()->signalCloseBtnClick();
        } else if (how == QLatin1String("cancel")) {
            panel->findChild<QPushButton *>(QStringLiteral("cancelBtn"))->click();
        } else {
            Q_EMIT ImSignalObject::instance()->signalCloseOtherQrCodeWidget();
        }
    };
    close();
    QVERIFY(!panel->isVisible());
    QCOMPARE(rejected.size(), 1);
    // Closed already: nothing more to say. The caller deletes the panel.
    close();
    QCOMPARE(rejected.size(), 1);
    // Had the panel scheduled its own deletion, the unique_ptr would delete it a second time.
    // Deferred deletions are carried out explicitly here, so a pending one would clear the guard.
    QPointer<UploadImageByQRCodeWidget> guard(panel.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard);
}

void tst_UploadImageByQRCodeWidget::hubClosesEveryPanel()
{
    auto first = shownPanel(0);
    auto second = shownPanel(2);
    // Never shown, so the hub's signal must not make it report a rejection.
    auto hidden = std::make_unique<UploadImageByQRCodeWidget>(nullptr, false, 0, 1);
    QSignalSpy firstRejected(first.get(), &UploadImageByQRCodeWidget::rejectUploadImage);
    QSignalSpy secondRejected(second.get(), &UploadImageByQRCodeWidget::rejectUploadImage);
    QSignalSpy hiddenRejected(hidden.get(), &UploadImageByQRCodeWidget::rejectUploadImage);
    // A single signal reaches each panel that is open, whatever its mode.
    Q_EMIT ImSignalObject::instance()->signalCloseOtherQrCodeWidget();
    QVERIFY(!first->isVisible());
    QVERIFY(!second->isVisible());
    QCOMPARE(firstRejected.size(), 1);
    QCOMPARE(secondRejected.size(), 1);
    QCOMPARE(hiddenRejected.size(), 0);
}

void tst_UploadImageByQRCodeWidget::compactGoesWhenTheUserTurnsAway()
{
    // Another window of the client becomes active: gone, without a word.
    {
        QWidget other;
        other.resize(200, 200);
        other.show();
        // Released because the panel deletes itself in this case; the guard then tells whether it
        // is still there.
        auto *panel = shownPanel(1).release();
        QPointer<UploadImageByQRCodeWidget> guard(panel);
        QSignalSpy rejected(panel, &UploadImageByQRCodeWidget::rejectUploadImage);
        panel->activateWindow();
        // The panel has to be active first, otherwise there would be no loss of activation for it
        // to react to.
        QVERIFY(QTest::qWaitForWindowActive(panel));
        other.activateWindow();
        QTRY_VERIFY(!guard);
        QCOMPARE(rejected.size(), 0);
    }
    // A touch outside it: gone; a touch on it: stays.
    {
        auto *panel = shownPanel(1).release();
        QPointer<UploadImageByQRCodeWidget> guard(panel);
        QSignalSpy rejected(panel, &UploadImageByQRCodeWidget::rejectUploadImage);
        const QPoint inside = panel->mapToGlobal(QPoint(10, 10));
        // Gives the panel's own window and a point 10 pixels inside it.
        Q_EMIT OrvTouch::instance()->mousePressed(panel->windowHandle(), inside, true);
        // Carries out any deletion already scheduled, so a panel that wrongly chose to go would be
        // noticed by the guard now and not later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard);
        // Five pixels beyond the right edge, and reported with no window of the client at all.
        const QPoint outside = panel->mapToGlobal(QPoint(panel->width() + 5, 10));
        Q_EMIT OrvTouch::instance()->mousePressed(nullptr, outside, true);
        QTRY_VERIFY(!guard);
        QCOMPARE(rejected.size(), 0);
    }
    // Closed: deleted on close, and the close is told.
    {
        auto *panel = shownPanel(1).release();
        QPointer<UploadImageByQRCodeWidget> guard(panel);
        int rejected = 0;
        // The lambda refers to a local variable. That holds because the panel, which sends the
        // signal, is gone before the block ends.
        connect(panel, &UploadImageByQRCodeWidget::rejectUploadImage, this, [&] { ++rejected; });
        Q_EMIT ImSignalObject::instance()->signalCloseOtherQrCodeWidget();
        QTRY_VERIFY(!guard);
        QCOMPARE(rejected, 1);
    }
}

// The client's compact panel went away as soon as its own error box took
// the focus, box and all, so Retry could never be pressed.
void tst_UploadImageByQRCodeWidget::compactStaysForItsOwnErrorBox()
{
    PhoneUploadServer::PageAnswer failure;
    failure.errorNo = 20001;
    // Gives the panel time to become active before the failure opens the box; only then does the
    // box take the activation away from it.
    failure.delayMs = 100;
    m_server->answerPage(failure);
    auto *panel = shownPanel(1).release();
    QPointer<UploadImageByQRCodeWidget> guard(panel);
    panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(panel));
    QTRY_COMPARE(OrvMessageBox::shownBoxes().size(), 1);
    OrvMessageBox *box = OrvMessageBox::shownBoxes().first();
    // Once the box is active the panel has lost its activation, which is the moment at which it
    // must not go.
    QTRY_COMPARE(QApplication::activeWindow(), box);
    // A touch on the box is not a touch outside the panel either.
    Q_EMIT OrvTouch::instance()->mousePressed(box->windowHandle(),
                                              box->mapToGlobal(box->rect().center()), true);
    // A deletion scheduled by the change of activation or by the touch would take effect here and
    // clear the guard.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard);
    box->button(OrvMessageBox::Ok)->click();
    // The guard is tested first, so a deleted panel fails the check and is not accessed. The code
    // shows that Retry still works.
    QTRY_VERIFY(guard && !PhonePanel::qrText(panel).isEmpty());
    // Released above and never closed, so the test has to delete the panel itself.
    delete panel;
}

void tst_UploadImageByQRCodeWidget::rotation_data()
{
    QTest::addColumn<QString>("turns");
    QTest::addColumn<QSize>("size");
    // Tells turns apart that give the same size: one turn to the right and one to the left both
    // give 2 x 4, but the red corner ends at the top right or at the bottom left.
    QTest::addColumn<QString>("corner");

    QTest::newRow("none") << "" << QSize(4, 2) << "top-left";
    QTest::newRow("right") << "R" << QSize(2, 4) << "top-right";
    QTest::newRow("right twice") << "RR" << QSize(4, 2) << "bottom-right";
    QTest::newRow("right three times") << "RRR" << QSize(2, 4) << "bottom-left";
    // 270 and a further right turn is 0, not 360; the same to the left.
    QTest::newRow("right four times") << "RRRR" << QSize(4, 2) << "top-left";
    QTest::newRow("right five times") << "RRRRR" << QSize(2, 4) << "top-right";
    // One turn to the left ends where three to the right do, at 270 degrees.
    QTest::newRow("left") << "L" << QSize(2, 4) << "bottom-left";
    QTest::newRow("left four times") << "LLLL" << QSize(4, 2) << "top-left";
    QTest::newRow("right then left") << "RL" << QSize(4, 2) << "top-left";
}

void tst_UploadImageByQRCodeWidget::rotation()
{
    QFETCH(QString, turns);
    QFETCH(QSize, size);
    QFETCH(QString, corner);

    // Mode 2 is not an exam page, and the push below carries tag 1, which brings a picture itself
    // and not an address.
    auto panel = shownPanel(2);
    QTRY_VERIFY(panel->isEnabled());
    // A single photo from the phone fills the image page.
    const QByteArray photo = "[\"" + base64(markedPhoto()).toLatin1() + "\"]";
    QVERIFY(PhonePanel::push(panel.get(), appendixFor(m_server->requestUUid(0)), 1, photo));
    for (const QChar turn : turns) {
        panel->findChild<QPushButton *>(turn == QLatin1Char('R') ? QStringLiteral("rightRotateBtn")
                                                                 : QStringLiteral("leftRotateBtn"))
                ->click();
    }
    // Connected after the push, because the push reports the photo too; the one signal counted
    // here is that of the upload button.
    QSignalSpy accepted(panel.get(), &UploadImageByQRCodeWidget::acceptUploadImage);
    panel->findChild<QPushButton *>(QStringLiteral("okBtn"))->click();
    QCOMPARE(accepted.size(), 1);
    const QImage shown = accepted.at(0).at(0).value<QPixmap>().toImage();
    QCOMPARE(shown.size(), size);
    QCOMPARE(redCorner(shown), corner);
    auto *view = panel->findChild<QGraphicsView *>(QStringLiteral("graphicsView"));
    // The scene takes the size of the turned photo, so a quarter turn leaves no area of the old
    // size around it.
    QCOMPARE(view->sceneRect().size().toSize(), size);
}

void tst_UploadImageByQRCodeWidget::watermarkFits_data()
{
    QTest::addColumn<int>("widthSlack");
    QTest::addColumn<int>("heightSlack");
    QTest::addColumn<bool>("signedPixmap");

    // Slack: the pixmap's side minus the text's advance, or its line height.
    QTest::newRow("room to spare") << 40 << 10 << true;
    // The text may be up to 4 pixels wider than the picture: it then starts
    // left of the picture's edge.
    QTest::newRow("wider than the picture") << -2 << 10 << true;
    QTest::newRow("4 wider") << -4 << 10 << true;
    QTest::newRow("5 wider") << -5 << 10 << false;
    QTest::newRow("a pixel under the line height") << 40 << -1 << true;
    // With the row before it this marks the limit for the height: one pixel too few is accepted,
    // two are not.
    QTest::newRow("two under the line height") << 40 << -2 << false;
}

void tst_UploadImageByQRCodeWidget::watermarkFits()
{
    QFETCH(int, widthSlack);
    QFETCH(int, heightSlack);
    QFETCH(bool, signedPixmap);

    auto panel = shownPanel();
    const QFontMetrics metrics(watermarkFont());
    const int advance = metrics.horizontalAdvance(QStringLiteral("@Ann"));
    // The size is derived from the measured text, so the limits hold for whatever font the machine
    // supplies. If the text were 40 pixels wide, a slack of -4 would give a picture 36 wide.
    const QPixmap plain = white(advance + widthSlack, metrics.height() + heightSlack);
    const QImage result = callAddWaterMark(panel.get(), plain).toImage();
    QCOMPARE(result.size(), plain.size());
    // A picture that is too small has to come back unchanged, pixel for pixel.
    QCOMPARE(result != plain.toImage(), signedPixmap);
    // A text wider than the picture begins left of its edge, so its first visible part lies in
    // columns 0 and 1.
    if (signedPixmap && widthSlack < 0)
        QVERIFY(hasInk(result, 0, 2));
    // With a slack of 40 and 5 pixels kept free on the right, the text begins at column 35.
    // Columns 0 to 32 must be blank and ink must show within 33 to 39; the two columns before 35
    // are tolerance for the edges of letters. The last three columns have to be blank as well.
    if (signedPixmap && widthSlack > 10) {
        // Right-aligned, 5 pixels in.
        QVERIFY(!hasInk(result, 0, widthSlack - 7));
        QVERIFY(hasInk(result, widthSlack - 7, widthSlack));
        QVERIFY(!hasInk(result, result.width() - 3, result.width()));
    }
}

void tst_UploadImageByQRCodeWidget::watermarkSignsTheClassroomName()
{
    auto panel = shownPanel();
    // Room enough for either name, since a picture that is too small would come back unsigned and
    // the comparisons would mean nothing.
    const QPixmap plain = white(200, 40);
    const QImage asAnn = callAddWaterMark(panel.get(), plain).toImage();
    // While a classroom is open, its user name takes the place of the signed-in user's.
    Model::open()->setUserName(0, QStringLiteral("Teacher Wu"));
    const QImage inClassroom = callAddWaterMark(panel.get(), plain).toImage();
    QVERIFY(inClassroom != asAnn);
    // Closed before the next signature, so that the name there can only come from the signed-in
    // user.
    Model::close();
    OrvEngine::CoreEngine::instance()->setCurrentUser(7, QStringLiteral("Teacher Wu"));
    const QImage asWu = callAddWaterMark(panel.get(), plain).toImage();
    // Put back before the comparison, because a failed QCOMPARE returns at once and the later
    // tests rely on "Ann".
    OrvEngine::CoreEngine::instance()->setCurrentUser(7, QStringLiteral("Ann"));
    QCOMPARE(inClassroom, asWu);
    // A null pixmap is handed back as null, with nothing drawn.
    QVERIFY(callAddWaterMark(panel.get(), QPixmap()).isNull());
}

void tst_UploadImageByQRCodeWidget::signedPhotoOnTheImagePage()
{
    auto panel = shownPanel(2);
    // Turned on before the push, as the page's copy is signed when the photo arrives.
    panel->setEnableWaterMark(true);
    QTRY_VERIFY(panel->isEnabled());
    const QPixmap photo = white(300, 200);
    QSignalSpy accepted(panel.get(), &UploadImageByQRCodeWidget::acceptUploadImage);
    QVERIFY(PhonePanel::push(panel.get(), appendixFor(m_server->requestUUid(0)), 1,
                             "[\"" + base64(photo).toLatin1() + "\"]"));
    // The photo is reported as it came; the page's copy is signed.
    QCOMPARE(accepted.size(), 1);
    QCOMPARE(accepted.at(0).at(0).value<QPixmap>().toImage(), photo.toImage());
    // The upload button reports the page's copy, so the same photo is reported a second time, now
    // signed.
    panel->findChild<QPushButton *>(QStringLiteral("okBtn"))->click();
    QCOMPARE(accepted.size(), 2);
    QCOMPARE(accepted.at(1).at(0).value<QPixmap>().toImage(),
             callAddWaterMark(panel.get(), photo).toImage());
}

void tst_UploadImageByQRCodeWidget::loadingTimesOut()
{
    // Has to be set before the panel is built, since its loading starts right away.
    UploadImageByQRCodeWidget::setLoadingTimeout(100);
    PhoneUploadServer::PageAnswer late;
    // Well past the timeout of 100 ms, so the state between the timeout and the reply can be
    // examined.
    late.delayMs = 600;
    m_server->answerPage(late);
    auto panel = shownPanel();
    auto *spinner = panel->findChild<WaitingSpinnerWidget *>();
    QVERIFY(spinner->isSpinning());
    QVERIFY(spinner->isVisible());
    QCOMPARE(spinner->text(), QStringLiteral("Loading..."));
    // The whole panel is blocked while it loads, not just the code.
    QVERIFY(!panel->isEnabled());

    // The timeout itself is what gets recorded here, as the reply is still on its way.
    QTRY_COMPARE(loadingEvents().size(), 1);
    QVERIFY(!spinner->isSpinning());
    QVERIFY(!spinner->isVisible());
    QVERIFY(panel->isEnabled());
    const QVariantMap fields = loadingEvents().first().fields;
    QCOMPARE(fields.value(QStringLiteral("product_mode")).toString(), QStringLiteral("教室"));
    QCOMPARE(fields.value(QStringLiteral("page_name")).toString(),
             QStringLiteral("扫码上传图片二维码加载"));
    const QVariant duration = fields.value(QStringLiteral("$event_duration"));
    QCOMPARE(duration.userType(), int(QMetaType::Double));
    // Seconds since the start; the timer may fire up to 5 % early.
    QVERIFY2(duration.toDouble() >= 0.09, qPrintable(duration.toString()));
    QVERIFY(PhonePanel::qrText(panel.get()).isEmpty());

    // The late reply still brings the code, and is recorded again.
    QTRY_VERIFY(!PhonePanel::qrText(panel.get()).isEmpty());
    // One event from the timeout and one from the reply. The second duration counts from the start
    // of loading and not from the timeout, hence at least 0.6 seconds.
    QCOMPARE(loadingEvents().size(), 2);
    QVERIFY(loadingEvents().last().fields.value(QStringLiteral("$event_duration")).toDouble()
            >= 0.6);
    // The late reply must not set the indicator going again.
    QVERIFY(!spinner->isSpinning());
}

void tst_UploadImageByQRCodeWidget::classroomFrame()
{
    auto panel = shownPanel(0, true);
    QTRY_VERIFY(panel->isEnabled());
    const QImage image = panel->grab().toImage();
    // The left edge and the bottom right corner belong to the frame, while a point 4 pixels in
    // from the left and the bottom already shows the darker fill, so the frame is at most 4 pixels
    // wide there.
    QCOMPARE(image.pixelColor(0, image.height() / 2), QColor("#3f3f3f"));
    QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor("#3f3f3f"));
    QCOMPARE(image.pixelColor(4, image.height() - 4), QColor("#2f2f2f"));
}

ORV_TEST_MAIN(tst_UploadImageByQRCodeWidget)
#include "tst_uploadimagebyqrcodewidget.moc"
