/*
 * Follows the QR code upload panel from its request for a page to the photos it reports. init()
 * builds a fresh PhoneUploadServer before a test creates its panel, because the panel sends its
 * request without being asked. The request carries a tag and an id; the address in the reply
 * becomes the QR code, and a later push is taken when its appendix holds that same id.
 * PhonePanel::push() plays the phone's part, and Reports turns the panel's signals into lines of
 * text to compare. cleanup() removes leftover message boxes and then the server, so one test does
 * not reach into the next.
 */
#include "orvtest.h"

#include "messagecapture.h"
#include "phonepanel.h"
#include "phoneuploadserver.h"

#include "exam/uploadimagebyqrcodewidget.h"

#include "commanduploadphoto.h"
#include "orvmessagebox.h"
#include "orvsettings.h"
#include "orvtrack.h"
#include "orvutilsdomain.h"
#include "orvutilsmessagebox.h"
#include "webproxyerror.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QNetworkReply>

#include <memory>

using PhonePanel::appendixFor;
using PhonePanel::base64Png;
using PhonePanel::qrText;

namespace {

// What a panel reported, one line per signal: "image 4x3 #ff0000" for a
// single photo, "images [u 640x480, v 1x2]" for addresses.
class Reports : public QObject
{
public:
    // The panel is needed here just to connect and is not kept. Since this object is the context
    // of the connections, they end as soon as either of the two is destroyed.
    explicit Reports(UploadImageByQRCodeWidget *panel)
    {
        connect(panel, &UploadImageByQRCodeWidget::acceptUploadImage, this,
                [this](const QPixmap &pixmap) {
                    // Only the top-left pixel is read, so the colour identifies a photo as long as
                    // the photo is filled with a single colour.
                    const QImage image = pixmap.toImage();
                    m_lines.append(QStringLiteral("image %1x%2 %3")
                                           .arg(image.width())
                                           .arg(image.height())
                                           .arg(image.pixelColor(0, 0).name()));
                });
        connect(panel, &UploadImageByQRCodeWidget::acceptUploadMultipleImages, this,
                [this](const std::vector<std::pair<QString, QSize>> &images) {
                    QStringList entries;
                    // Entries keep the order in which the panel reports them, so comparing the
                    // line checks the order of the photos too.
                    for (const auto &image : images) {
                        entries.append(QStringLiteral("%1 %2x%3")
                                               .arg(image.first)
                                               .arg(image.second.width())
                                               .arg(image.second.height()));
                    }
                    // An empty vector still leaves a line, "images []", which keeps a report
                    // without photos distinct from no report at all.
                    m_lines.append(QStringLiteral("images [%1]").arg(entries.join(", ")));
                });
        connect(panel, &UploadImageByQRCodeWidget::rejectUploadImage, this,
                [this] { m_lines.append(QStringLiteral("rejected")); });
    }
    QStringList lines() const { return m_lines; }

private:
    // In order of arrival. Tests compare the whole list, so a signal too many fails them just as a
    // missing one does.
    QStringList m_lines;
};

// base64 of a picture whose bytes go on well past its end, to a text
// longer than 32 MiB; PNG readers stop at the picture's end.
QByteArray paddedToMoreThan32MiB(const QByteArray &base64)
{
    // Decoded first, because zeros have to follow the picture's bytes and not its base64 text. The
    // 33,554,432 added bytes alone become about 44.7 million characters, as base64 writes 4
    // characters for 3 bytes, so the text is well over the limit.
    QByteArray bytes = QByteArray::fromBase64(base64);
    bytes.append(QByteArray(32 * 1024 * 1024, '\0'));
    return bytes.toBase64();
}

// base64 of a few kilobytes of PNG that declare 9000 x 8000 pixels.
QByteArray vastMonochromePng()
{
    // At one bit a pixel the picture takes about 9 MB of memory here; at 32 bits it would take 288
    // MB.
    QImage image(9000, 8000, QImage::Format_Mono);
    // A new QImage holds uninitialised memory. One even value makes the content defined and lets
    // the PNG shrink to almost nothing.
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}

// Null both for no box and for several, so QTRY_VERIFY(onlyBox()) waits until exactly one is
// shown.
OrvMessageBox *onlyBox()
{
    const QList<OrvMessageBox *> boxes = OrvMessageBox::shownBoxes();
    return boxes.size() == 1 ? boxes.first() : nullptr;
}

// Drops one leading slash from the path before adding its own, so "s/a" and "/s/a" give the same
// address.
QString domainAddress(const QString &path)
{
    return OrvUtils::getDomainUrl(true, true) + QLatin1Char('/')
            + (path.startsWith(QLatin1Char('/')) ? path.mid(1) : path);
}

} // namespace

class tst_UploadImageByQRCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void requestTag_data();
    void requestTag();
    void codeShowsTheShortAddress();
    void longAddressWhenShorteningFails_data();
    void longAddressWhenShorteningFails();
    void replyForAnotherKindOfPage();
    void failedRequestOffersARetry_data();
    void failedRequestOffersARetry();
    void cancelledRetryClosesThePanel();
    void pushes_data();
    void pushes();
    void pushesForOtherRequestsAreIgnored_data();
    void pushesForOtherRequestsAreIgnored();
    void everyPushIsReported();
    void panelGoneBeforeTheReply();

private:
    // The defaults are a teacher's exam page with image support, which asks with tag 4. The caller
    // owns the panel.
    std::unique_ptr<UploadImageByQRCodeWidget> shownPanel(int mode = 0, int imageSupport = 1,
                                                          bool classroom = false);

    // Lives from init() to cleanup(). Tests hold their panels in local variables, so a panel is
    // destroyed before its server.
    std::unique_ptr<PhoneUploadServer> m_server;
};

void tst_UploadImageByQRCode::initTestCase()
{
    // Makes the list type known to Qt under this exact name, which queued connections and calls by
    // name look up at run time.
    qRegisterMetaType<UploadImageByQRCodeList>("UploadImageByQRCodeList");
}

void tst_UploadImageByQRCode::init()
{
    // Rows of requestTag() write "UploadMultipleImages"; without the reset a value would carry
    // over into the rows and tests that follow.
    OrvTest::resetSettings();
    m_server = std::make_unique<PhoneUploadServer>();
    OrvTrack::instance()->clearRecentEvents();
}

void tst_UploadImageByQRCode::cleanup()
{
    // A failed check returns from the test at once, so an error box may still be open here. It
    // would otherwise be counted by shownBoxes() in the next test.
    for (OrvMessageBox *box : OrvMessageBox::shownBoxes())
        delete box;
    // Reset here, the old server is gone before init() builds the next one; the assignment there
    // would construct the new server first and destroy the old one after.
    m_server.reset();
}

std::unique_ptr<UploadImageByQRCodeWidget>
tst_UploadImageByQRCode::shownPanel(int mode, int imageSupport, bool classroom)
{
    // Without a parent widget, the returned pointer is the panel's only owner.
    auto panel
            = std::make_unique<UploadImageByQRCodeWidget>(nullptr, classroom, mode, imageSupport);
    panel->show();
    return panel;
}

void tst_UploadImageByQRCode::requestTag_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("imageSupport");
    // An invalid QVariant leaves the setting unset, which differs from false: mode 2 asks with tag
    // 3 when unset and with tag 1 when false.
    QTest::addColumn<QVariant>("multipleImages");
    QTest::addColumn<int>("tag");

    // Exam pages (teacher 0, student 1) ask by the answer's image support,
    // whatever the configuration says.
    QTest::newRow("teacher, images supported") << 0 << 2 << QVariant() << 4;
    QTest::newRow("teacher, no images") << 0 << 0 << QVariant() << 5;
    // The setting contradicts the image support in both student rows, so a panel that followed the
    // setting on an exam page would fail them.
    QTest::newRow("student, images supported") << 1 << 1 << QVariant(false) << 4;
    QTest::newRow("student, no images") << 1 << 0 << QVariant(true) << 5;
    // Other pages by "UploadMultipleImages", on unless configured off.
    QTest::newRow("other page, unset") << 2 << 0 << QVariant() << 3;
    QTest::newRow("other page, on") << 2 << 1 << QVariant(true) << 3;
    QTest::newRow("other page, off") << 2 << 1 << QVariant(false) << 1;
    // Shows that exam pages are recognised by the values 0 and 1 themselves, not by being below 2.
    QTest::newRow("negative mode, off") << -1 << 0 << QVariant(false) << 1;
}

void tst_UploadImageByQRCode::requestTag()
{
    QFETCH(int, mode);
    QFETCH(int, imageSupport);
    QFETCH(QVariant, multipleImages);
    QFETCH(int, tag);

    // Written before the panel is built, so the value is in place whenever the panel reads it.
    if (multipleImages.isValid())
        OrvSettings::instance()->setBackgroundConfig(QStringLiteral("UploadMultipleImages"),
                                                     multipleImages);
    // The panel is never shown: building it and running the event loop is enough to send the
    // request.
    UploadImageByQRCodeWidget panel(nullptr, false, mode, imageSupport);
    QTRY_COMPARE(m_server->pageRequests().size(), 1);
    QCOMPARE(m_server->requestedTag(0), tag);
    const QString id = m_server->requestUUid(0);
    QVERIFY(!id.isEmpty());
    // The other tests address their pushes with appendixFor(), so it has to match what the panel
    // really sends.
    QCOMPARE(m_server->appendix(0), appendixFor(id));
}

void tst_UploadImageByQRCode::codeShowsTheShortAddress()
{
    auto panel = shownPanel();
    // Pages and their short addresses are numbered from 1, recorded requests from 0: request 0
    // belongs to page 1.
    QTRY_COMPARE(qrText(panel.get()), domainAddress(PhoneUploadServer::shortUrl(1)));
    QCOMPARE(m_server->shortRequests().size(), 1);
    // The page's address goes out for shortening as the server gave it; the domain is put in front
    // only for the code.
    QCOMPARE(m_server->shortRequests()[0].json().value(QStringLiteral("lurl")).toString(),
             PhoneUploadServer::pageUrl(1));
    QCOMPARE(PhonePanel::qrPixmap(panel.get()).size(), QSize(240, 240));
    QVERIFY(OrvMessageBox::shownBoxes().isEmpty());
}

void tst_UploadImageByQRCode::longAddressWhenShorteningFails_data()
{
    QTest::addColumn<int>("errorNo");
    QTest::addColumn<QString>("surl");

    // Error number 1 stands for success in this answer, so the missing address alone has to bring
    // the fallback.
    QTest::newRow("success without an address") << 1 << QString();
    // The refusal carries an address as well. If the error number were not looked at, the code
    // would show "s/never" and the row would fail.
    QTest::newRow("refused") << 30002 << QStringLiteral("s/never");
}

void tst_UploadImageByQRCode::longAddressWhenShorteningFails()
{
    QFETCH(int, errorNo);
    QFETCH(QString, surl);

    // Set before the panel exists, because the requests follow one another without further action
    // by the test.
    m_server->setShortAnswer(errorNo, surl);
    auto panel = shownPanel();
    // Still a working code, with the long address.
    QTRY_COMPARE(qrText(panel.get()), domainAddress(PhoneUploadServer::pageUrl(1)));
    QVERIFY(OrvMessageBox::shownBoxes().isEmpty());
}

void tst_UploadImageByQRCode::replyForAnotherKindOfPage()
{
    PhoneUploadServer::PageAnswer answer;
    answer.tag = 2;
    m_server->answerPage(answer);
    // Connected before the panel is built, so the event cannot slip by before the spy listens.
    QSignalSpy tracked(OrvTrack::instance(), &OrvTrack::tracked);
    auto panel = shownPanel();
    // The reply stops the loading indicator, and nothing follows.
    QVERIFY(tracked.wait());
    QCOMPARE(tracked.at(0).at(0).toString(), QStringLiteral("LoadingTips"));
    // Started after the reply has been handled, this spy sees later requests only. wait()
    // returning false after 200 ms is the wanted outcome; a request for a short address made
    // before that would show up in shortRequests().
    QSignalSpy received(&m_server->server(), &LocalHttpServer::requestReceived);
    QVERIFY(!received.wait(200));
    QVERIFY(m_server->shortRequests().isEmpty());
    QVERIFY(PhonePanel::qrPixmap(panel.get()).isNull());
    QVERIFY(OrvMessageBox::shownBoxes().isEmpty());
}

void tst_UploadImageByQRCode::failedRequestOffersARetry_data()
{
    QTest::addColumn<bool>("classroom");
    QTest::addColumn<bool>("gatewayFailure");

    QTest::newRow("refused") << false << false;
    QTest::newRow("refused, classroom") << true << false;
    QTest::newRow("gateway failure") << false << true;
}

// A retry asks for a new page under a new id; the photos of the first
// page's id are no longer wanted.
void tst_UploadImageByQRCode::failedRequestOffersARetry()
{
    QFETCH(bool, classroom);
    QFETCH(bool, gatewayFailure);

    PhoneUploadServer::PageAnswer failure;
    // Stays set for the gateway failure too. There the expected text is built with error number 0,
    // so the network error has to win over the number in the reply's body.
    failure.errorNo = 20001;
    // Qt reports a 502 as UnknownServerError, which is the value the expected text is built from.
    if (gatewayFailure)
        failure.status = 502;
    m_server->answerPage(failure);
    auto panel = shownPanel(0, 1, classroom);
    Reports reports(panel.get());
    QTRY_VERIFY(onlyBox());
    OrvMessageBox *box = onlyBox();
    QCOMPARE(box->theme(), classroom ? OrvMessageBox::ClassicTheme : OrvMessageBox::FreshTheme);
    QCOMPARE(box->title(), OrvUtils::getMessageBoxTitle(QMessageBox::Critical));
    if (gatewayFailure) {
        QCOMPARE(box->text(),
                 WebProxyError::convertGetPicQcodeError(QNetworkReply::UnknownServerError, 0));
    } else {
        QCOMPARE(box->text(), WebProxyError::convertGetPicQcodeError(0, 20001));
    }
    QCOMPARE(box->standardButtons(), OrvMessageBox::Ok | OrvMessageBox::Cancel);
    QCOMPARE(box->defaultButton(), OrvMessageBox::Ok);
    QCOMPARE(box->button(OrvMessageBox::Ok)->text(), QStringLiteral("Retry"));
    QCOMPARE(box->button(OrvMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
    // A failed request leaves no code on the panel, so nothing can be scanned while the box is
    // open.
    QVERIFY(qrText(panel.get()).isEmpty());
    const QString firstId = m_server->requestUUid(0);

    box->button(OrvMessageBox::Ok)->click();
    // The failure set above answers the first request only; the retry gets a usable page, the
    // second one, hence shortUrl(2).
    QTRY_COMPARE(qrText(panel.get()), domainAddress(PhoneUploadServer::shortUrl(2)));
    const QString secondId = m_server->requestUUid(1);
    QVERIFY(!secondId.isEmpty());
    QVERIFY(secondId != firstId);
    QVERIFY(panel->isVisible());

    const QByteArray photo = R"([{"url":"u","width":"4","height":"3"}])";
    // A true result does not mean that the photo was taken: the push under the first id returns
    // true and still must leave no report. Reports arrive within push(), so the lines can be
    // compared without waiting.
    QVERIFY(PhonePanel::push(panel.get(), appendixFor(firstId), 4, photo));
    QCOMPARE(reports.lines(), QStringList());
    QVERIFY(PhonePanel::push(panel.get(), appendixFor(secondId), 4, photo));
    QCOMPARE(reports.lines(), QStringList { "images [u 4x3]" });
}

void tst_UploadImageByQRCode::cancelledRetryClosesThePanel()
{
    PhoneUploadServer::PageAnswer failure;
    failure.errorNo = 20001;
    m_server->answerPage(failure);
    auto panel = shownPanel();
    Reports reports(panel.get());
    QTRY_VERIFY(onlyBox());
    // Cancel counts as closing the panel: it is hidden and reports "rejected" within the click
    // itself.
    onlyBox()->button(OrvMessageBox::Cancel)->click();
    QCOMPARE(reports.lines(), QStringList { "rejected" });
    QVERIFY(!panel->isVisible());
    QCOMPARE(m_server->pageRequests().size(), 1);
}

// Tags 3, 4 and 5 carry a list of objects with address, width and height; tag 1 carries a list of
// base64 pictures, of which the first usable one is reported. A large picture keeps its
// proportions when reduced: 3000 x 2400 is scaled by 2/3 to 2000 x 1600.
void tst_UploadImageByQRCode::pushes_data()
{
    QTest::addColumn<unsigned int>("tag");
    QTest::addColumn<QByteArray>("photoData");
    QTest::addColumn<QStringList>("reported");
    // A message that has to be logged exactly once; when empty, the log is not checked.
    QTest::addColumn<QString>("logged");

    const QByteArray red = base64Png(Qt::red, QSize(4, 3)).toLatin1();
    const QByteArray blue = base64Png(Qt::blue, QSize(2, 2)).toLatin1();

    QTest::newRow("tag 4, one photo")
            << 4u << QByteArray(R"([{"url":"u","width":"640","height":"480"}])")
            << QStringList { "images [u 640x480]" } << QString();
    // A width given as a JSON number is not converted and comes out as 0, while the quoted height
    // of the same entry is kept.
    QTest::newRow("tag 5, width as a number")
            << 5u << QByteArray(R"([{"url":"u","width":640,"height":"480"}])")
            << QStringList { "images [u 0x480]" } << QString();
    QTest::newRow("tag 3, two photos in order")
            << 3u
            << QByteArray(R"([{"url":"b","width":"1","height":"2"},)"
                          R"({"url":"a","width":"30","height":"40"}])")
            << QStringList { "images [b 1x2, a 30x40]" } << QString();
    // Broken JSON under an address tag still gives a report, an empty one. Under tag 1 it gives
    // none, as the malformed row further down shows.
    QTest::newRow("tag 4, malformed")
            << 4u << QByteArray("[{\"url\":") << QStringList { "images []" } << QString();
    QTest::newRow("tag 3, none") << 3u << QByteArray("[]") << QStringList { "images []" }
                                 << QString();
    QTest::newRow("tag 1, two photos: the first")
            << 1u << "[\"" + red + "\",\"" + blue + "\"]" << QStringList { "image 4x3 #ff0000" }
            << QString();
    QTest::newRow("tag 1, as a data URL") << 1u << "[\"data:image/png;base64," + blue + "\"]"
                                          << QStringList { "image 2x2 #0000ff" } << QString();
    // A photo that does not decode is no photo: the next one is reported.
    QTest::newRow("tag 1, the first is no image")
            << 1u << "[\"bm90IGFuIGltYWdl\",\"" + blue + "\"]"
            << QStringList { "image 2x2 #0000ff" } << QString();
    // Pushed photos are decoded within bounds: what is kept fits into
    // 2000 x 2000, and a text longer than 32 MiB or a picture declaring
    // more than 8192 x 8192 pixels is not decoded at all.
    QTest::newRow("tag 1, a photo larger than 2000 x 2000")
            << 1u << "[\"" + base64Png(Qt::red, QSize(3000, 2400)).toLatin1() + "\"]"
            << QStringList { "image 2000x1600 #ff0000" } << QString();
    // Kept in a variable because the message names the length of the base64 text, not that of the
    // picture's bytes.
    const QByteArray padded = paddedToMoreThan32MiB(red);
    QTest::newRow("tag 1, the first is longer than 32 MiB")
            << 1u << "[\"" + padded + "\",\"" + blue + "\"]" << QStringList { "image 2x2 #0000ff" }
            << QStringLiteral("phone photo of %1 characters left out: more than a photo may take")
                       .arg(padded.size());
    // 9000 x 8000 is 72,000,000 pixels, above the 67,108,864 of 8192 x 8192. The text is short, so
    // the length limit does not stop it; the declared size has to.
    QTest::newRow("tag 1, the first declares 72 million pixels")
            << 1u << "[\"" + vastMonochromePng() + "\",\"" + blue + "\"]"
            << QStringList { "image 2x2 #0000ff" }
            << "phone photo declaring QSize(9000, 8000) left out: more pixels than a photo may "
               "have";
    QTest::newRow("tag 1, malformed") << 1u << QByteArray("[\"iVBOR") << QStringList() << QString();
    QTest::newRow("tag 1, none") << 1u << QByteArray("[]") << QStringList() << QString();
    // The photo data is well formed, so it is the tag alone that leads to the message and to no
    // report.
    QTest::newRow("tag 2") << 2u << QByteArray(R"([{"url":"u","width":"1","height":"1"}])")
                           << QStringList() << "2 other tag, UploadPhotoInfo will be ignore";
}

void tst_UploadImageByQRCode::pushes()
{
    QFETCH(unsigned int, tag);
    QFETCH(QByteArray, photoData);
    QFETCH(QStringList, reported);
    QFETCH(QString, logged);

    auto panel = shownPanel();
    Reports reports(panel.get());
    // The id is known once the request has reached the server. The push need not wait for the
    // reply or for the code.
    QTRY_COMPARE(m_server->pageRequests().size(), 1);
    // Begins after the request, so that messages from building the panel are not counted.
    MessageCapture capture;
    QVERIFY(PhonePanel::push(panel.get(), appendixFor(m_server->requestUUid(0)), tag, photoData));
    QCOMPARE(reports.lines(), reported);
    if (!logged.isEmpty())
        QCOMPARE(capture.count(logged), 1);
    // A received photo leaves the panel open.
    QVERIFY(panel->isVisible());
}

void tst_UploadImageByQRCode::pushesForOtherRequestsAreIgnored_data()
{
    QTest::addColumn<QByteArray>("appendix");

    QTest::newRow("another id") << appendixFor(QStringLiteral("{not-this-one}"));
    QTest::newRow("no id") << QByteArray("{}");
    QTest::newRow("malformed appendix") << QByteArray("{\"requestUUid\":");
    QTest::newRow("empty appendix") << QByteArray();
}

void tst_UploadImageByQRCode::pushesForOtherRequestsAreIgnored()
{
    QFETCH(QByteArray, appendix);

    auto panel = shownPanel();
    Reports reports(panel.get());
    // The same photo under the same tag is reported in pushes() when the id fits, so an empty list
    // here can only come from the appendix.
    QVERIFY(PhonePanel::push(panel.get(), appendix, 4,
                             R"([{"url":"u","width":"640","height":"480"}])"));
    QCOMPARE(reports.lines(), QStringList());
}

void tst_UploadImageByQRCode::everyPushIsReported()
{
    // Two panels open at once (the client's other modules may make one):
    // each hears every push and takes only its own.
    auto panel = shownPanel(0);
    auto other = shownPanel(2);
    Reports reports(panel.get());
    Reports otherReports(other.get());
    QTRY_COMPARE(m_server->pageRequests().size(), 2);
    // The exam panel asked with tag 4, the other with tag 3.
    const int exam = m_server->requestedTag(0) == 4 ? 0 : 1;
    // The two requests may arrive in either order, so the exam panel's id is found through its tag
    // and not through its position.
    const QString panelId = m_server->requestUUid(exam);
    const QByteArray photo = R"([{"url":"u","width":"1","height":"2"}])";
    QVERIFY(PhonePanel::push(panel.get(), appendixFor(panelId), 4, photo));
    // The same push once more: a repeat is reported again and not dropped as a duplicate.
    QVERIFY(PhonePanel::push(panel.get(), appendixFor(panelId), 4, photo));
    QCOMPARE(reports.lines(), (QStringList { "images [u 1x2]", "images [u 1x2]" }));
    QCOMPARE(otherReports.lines(), QStringList());
}

void tst_UploadImageByQRCode::panelGoneBeforeTheReply()
{
    PhoneUploadServer::PageAnswer late;
    // Leaves time to destroy the panel after its request has arrived and before the answer goes
    // out.
    late.delayMs = 150;
    m_server->answerPage(late);
    auto panel = shownPanel();
    QTRY_COMPARE(m_server->pageRequests().size(), 1);
    panel.reset();
    // Once no page request is in flight, the server is done with it, and any follow-up by the
    // destroyed panel would have to come within the wait below.
    QTRY_COMPARE(m_server->server().inFlight(PhoneUploadServer::pagePath()), 0);
    QSignalSpy received(&m_server->server(), &LocalHttpServer::requestReceived);
    QVERIFY(!received.wait(200));
    QVERIFY(m_server->shortRequests().isEmpty());
}

// The .moc file is included below because a class with Q_OBJECT is defined in this source file;
// its meta-object code would otherwise not be compiled in.
ORV_TEST_MAIN(tst_UploadImageByQRCode)
#include "tst_uploadimagebyqrcode.moc"
