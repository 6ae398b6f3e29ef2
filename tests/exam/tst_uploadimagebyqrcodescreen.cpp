/*
 * Checks the size of the panel and of its QR code for different mixes of classroom, tablet class
 * and mode. The panel is built but never shown, so both sizes have to be settled by its
 * constructor. The pointer is therefore placed on the screen beforehand, and the classroom model
 * is opened before the panel. One server serves all rows, while the model is closed after each.
 */
#include "orvtest.h"

#include "phonepanel.h"
#include "phoneuploadserver.h"

#include "exam/uploadimagebyqrcodewidget.h"

#include "model.h"

#include <QCursor>
#include <QLabel>
#include <QScreen>

#include <memory>

// On the classroom's tablets the panel takes its size from the screen
// under the pointer; this runs on a real X server with a 1920 x 1080
// screen.
class tst_UploadImageByQRCodeScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void tabletClass_data();
    void tabletClass();

private:
    std::unique_ptr<PhoneUploadServer> m_server;
};

void tst_UploadImageByQRCodeScreen::initTestCase()
{
    m_server = std::make_unique<PhoneUploadServer>();
    // The expected tablet sizes follow from the height of 1080, so another screen stops the run
    // here.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1920, 1080));
    QCursor::setPos(QPoint(960, 540));
}

void tst_UploadImageByQRCodeScreen::cleanup()
{
    // An open model would otherwise reach the "no classroom model" row.
    Model::close();
}

void tst_UploadImageByQRCodeScreen::tabletClass_data()
{
    QTest::addColumn<bool>("classroom");
    QTest::addColumn<bool>("tablets");
    QTest::addColumn<bool>("model");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("code");

    // 1080 x 28.3 % = 305 high, 93 % of that = 283 wide, and the title bar.
    QTest::newRow("tablet class") << true << true << true << 0 << QSize(283, 329)
                                  << QSize(237, 237);
    // The mode changes the code alone; the panel keeps 283 x 329, where 329 is 305 plus a title
    // bar of 24.
    QTest::newRow("tablet class, compact")
            << true << true << true << 1 << QSize(283, 329) << QSize(64, 64);
    QTest::newRow("classroom without tablets")
            << true << false << true << 0 << QSize(340, 340) << QSize(240, 240);
    // Without a model the tablets column has no effect, since it is applied only to an open one.
    QTest::newRow("no classroom model")
            << true << false << false << 0 << QSize(340, 340) << QSize(240, 240);
    QTest::newRow("tablets, panel outside the classroom")
            << false << true << true << 0 << QSize(340, 340) << QSize(240, 240);
}

void tst_UploadImageByQRCodeScreen::tabletClass()
{
    QFETCH(bool, classroom);
    QFETCH(bool, tablets);
    QFETCH(bool, model);
    QFETCH(int, mode);
    QFETCH(QSize, size);
    QFETCH(QSize, code);

    if (model)
        Model::open()->setTabletClass(tablets);
    UploadImageByQRCodeWidget panel(nullptr, classroom, mode, 1);
    QCOMPARE(panel.size(), size);
    QCOMPARE(PhonePanel::qrLabel(&panel)->size(), code);
}

ORV_TEST_MAIN(tst_UploadImageByQRCodeScreen)
#include "tst_uploadimagebyqrcodescreen.moc"
