/*
 * Opens the picture windows and the print window on sample data made on the spot. Helpers paint
 * posters, photos and worksheets, which reach the windows as pixmaps, as files in one shared
 * temporary folder, or as canned replies of the host's local server. An entry prepares its files,
 * replies and engine settings first and opens its window last, since the window reads them. The
 * engines, the hub and the print hook are shared by the whole program, so what one entry sets
 * stays in force for the next. Windows have no parent and delete themselves on close.
 */
#include "demohost.h"

#include "canvas/imagepreviewmenu.h"
#include "hub/imsignalobject.h"
#include "imageview/chatimagepreview.h"
#include "imageview/imagepreview.h"
#include "print/orvprintwidget.h"
#include "print/printpages_p.h"

#include "chatengine.h"
#include "chatinclassengine.h"
#include "coreengine.h"
#include "databaseengine.h"
#include "filetransferstate.h"
#include "localhttpserver.h"
#include "orvsettings.h"
#include "orvutilsqrcode.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QJsonObject>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// A poster with a class invitation code, as a teacher would photograph one.
QPixmap posterWithCode(const QString &link)
{
    QImage poster(520, 360, QImage::Format_RGB32);
    poster.fill(QColor("#F4EBD0"));
    QPainter painter(&poster);
    painter.setPen(QColor("#3A3A3A"));
    QFont font = painter.font();
    font.setPixelSize(26);
    painter.setFont(font);
    painter.drawText(QRect(24, 24, 260, 120), Qt::TextWordWrap,
                     QStringLiteral("Grade 3, class 2\nScan to join"));
    // genQrCode delivers encoded image bytes. If they can't be decoded, the image is null and the
    // poster is simply painted without a code.
    const QImage code
            = QImage::fromData(OrvUtils::genQrCode(link, 1, Qt::black, QStringLiteral("#FFFFFF")));
    // Scales the code, whatever its own size, into a square that ends at x 500 and y 300, inside
    // the 520 by 360 poster.
    painter.drawImage(QRect(300, 100, 200, 200), code);
    return QPixmap::fromImage(poster);
}

// A picture that offers the image menu on a right-click, as a preview
// window of a cloud file does.
class MenuPictureWindow : public QWidget
{
public:
    // The label and the menu are children of the window and go with it. The pixmap is kept as a
    // member because each right-click hands it to the menu again.
    explicit MenuPictureWindow(DemoHost &host)
        : m_host(&host)
        , m_picture(new QLabel(this))
        , m_menu(new ImagePreviewMenu(this))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Image context menu"));
        m_pixmap = posterWithCode(QStringLiteral("https://school.example/join?sn=C3-2"));
        m_picture->setPixmap(m_pixmap);
        auto *hint = new QLabel(
                QStringLiteral("Right-click the picture: copy it, or identify its QR code."), this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_picture);
        layout->addWidget(hint);

        connect(m_menu, &ImagePreviewMenu::doSave, this, [this] { say("save as"); });
        connect(m_menu, &ImagePreviewMenu::doShare, this, [this] { say("forward"); });
        connect(m_menu, &ImagePreviewMenu::doEdit, this, [this] { say("edit"); });
        ImSignalObject *hub = ImSignalObject::instance();
        // This signal comes from the shared hub and not from this window's menu, so with two such
        // windows open both log it. Passing this as the context ends the connection with the
        // window.
        connect(hub, &ImSignalObject::menuSearchOpenClass, this,
                [this](const QString &sn) { say(QStringLiteral("open the class %1").arg(sn)); });
    }

protected:
    // The labels ignore the event, so it travels up and a right-click anywhere in the window opens
    // the menu for the poster. The menu needs the position in screen coordinates.
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        m_menu->ShowMenuByPixmap(m_pixmap, event->globalPos(), ImagePreviewMenu::CLOUD_FILE, 0, 0,
                                 QStringLiteral("https://cloud.example/files/poster.png"));
    }

private:
    // The window has no parent and can outlive the host, so the pointer is checked before each log
    // line.
    void say(const QString &what)
    {
        if (m_host)
            m_host->log(QStringLiteral("image menu: %1").arg(what));
    }

    QPointer<DemoHost> m_host;
    QLabel *m_picture;
    ImagePreviewMenu *m_menu;
    QPixmap m_pixmap;
};

// A photo of the class trip: a sky, a hill and its number.
QImage tripPhoto(int number, const QSize &size)
{
    static const QColor skies[] = { "#8EC5FC", "#F6D365", "#A1C4FD", "#FBC2EB" };
    QImage photo(size, QImage::Format_RGB32);
    // The remainder picks one of the four skies: photo 1 takes index 1, photo 4 takes index 0. The
    // number must not be negative, and the divisor has to match the length of the array.
    photo.fill(skies[number % 4]);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor("#5B8C5A"));
    painter.setPen(Qt::NoPen);
    // Only the top of a much larger ellipse shows, as a hill. For 1600 by 1200 it starts at x -400
    // and y 720 and measures 2400 by 1200, so its sides and bottom fall outside the picture.
    painter.drawEllipse(
            QRect(-size.width() / 4, size.height() * 3 / 5, size.width() * 3 / 2, size.height()));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // Tied to the height so that a thumbnail looks like its photo: 200 pixels at height 1200, 20
    // pixels at height 120.
    font.setPixelSize(size.height() / 6);
    painter.setFont(font);
    painter.drawText(photo.rect(), Qt::AlignCenter, QStringLiteral("Trip photo %1").arg(number));
    return photo;
}

// Encodes in memory through a buffer that writes into the returned array. An image that can't be
// saved, such as a null one, gives an empty array.
QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The chat engines keep their files here for the whole session.
QString demoChatFolder()
{
    // Created on the first call and removed with its contents at program exit. Later calls return
    // the same path, so file names used by different entries must not clash.
    static QTemporaryDir dir;
    return dir.path();
}

// A recorded chat with a friend: four photos of the class trip, the third
// not downloaded yet. The sample server hands it out slowly, so the window
// shows its progress over the thumbnail.
OrvEngine::ChatMsgPtr recordTripChat(DemoHost &host)
{
    using namespace OrvEngine;
    ChatEngine *engine = ChatEngine::instance();
    // The store's directory comes before the getFilePath and getImageFilePath calls below, which
    // ask the engine where each file belongs.
    engine->fileStore()->setDirectory(demoChatFolder());
    engine->fileStore()->setServerUrl(host.server()->baseUrl());
    // Saving an image doesn't create missing folders, so they are made first; mkpath also succeeds
    // when they already exist.
    QDir().mkpath(demoChatFolder() + QStringLiteral("/files"));
    QDir().mkpath(demoChatFolder() + QStringLiteral("/thumbs"));
    DataBaseEngine *db = DataBaseEngine::instance();
    ChatMsgPtr opened;
    for (int n = 1; n <= 4; ++n) {
        const QString fileId = QStringLiteral("trip-%1").arg(n);
        const QImage photo = tripPhoto(n, QSize(1600, 1200));
        tripPhoto(n, QSize(160, 120)).save(engine->getImageFilePath(fileId), "PNG");
        if (n == 3) {
            // A download from an earlier run may have left the full photo here. Removing it makes
            // the third photo missing again each time the entry is opened.
            QFile::remove(engine->getFilePath(fileId));
            CannedReply slow;
            slow.contentType = "image/png";
            slow.body = pngBytes(photo);
            // Splits the body into about twenty pieces: 200000 bytes give chunks of 10000, and at
            // 150 ms each the download takes roughly three seconds. The lower bound of 1 keeps a
            // body under 20 bytes from giving a chunk size of zero.
            slow.chunkBytes = qMax(1, slow.body.size() / 20);
            slow.chunkIntervalMs = 150;
            // The path ends in the same file id that the message carries, here "/files/trip-3", on
            // the server the store was pointed to above.
            host.server()->setReply(QStringLiteral("/files/") + fileId, slow);
        } else {
            photo.save(engine->getFilePath(fileId), "PNG");
        }
        auto msg = std::make_shared<ChatMsg>();
        // The ids are fixed at 9001 to 9004, so each run describes the same four messages.
        msg->localID = quint64(9000 + n);
        msg->clusterID = ClusterID(201, ClusterTypeUser);
        msg->type = ChatMsgTypeImage;
        // One minute apart, so the messages have a clear order in time.
        msg->msgTime = quint32(1700000000 + 60 * n);
        msg->encodeToContent(QStringLiteral("fileId"), fileId);
        msg->encodeToContent(QStringLiteral("shareId"), 7000 + n);
        msg->encodeToExtra(QStringLiteral("isCloudImage"), n == 3);
        // Removing the record of an earlier run first keeps a second click from adding the same
        // message twice.
        db->removeMsg(msg);
        db->addMsg(msg);
        // The second message is returned because it has neighbours on both sides: photo 1 before
        // it, photos 3 and 4 after it.
        if (n == 2)
            opened = msg;
    }
    return opened;
}

// A worksheet as a teacher would hand it out: a title and numbered lines.
QImage worksheet(int number, const QSize &size)
{
    QImage sheet(size, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    // The title band takes the top eighth of the sheet; the lines below are measured from its
    // lower edge.
    painter.fillRect(QRect(0, 0, size.width(), size.height() / 8), QColor("#009265"));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(size.height() / 20);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, size.width(), size.height() / 8), Qt::AlignCenter,
                     QStringLiteral("Worksheet %1: fractions").arg(number));
    painter.setPen(QColor("#252B36"));
    // Seven steps of a tenth below a band of an eighth end at about 82 percent of the height, so
    // the lines fit at any size. At height 877 the band is 109 and the step 87, which puts the
    // last line at y 718.
    const int step = size.height() / 10;
    for (int line = 1; line <= 7; ++line) {
        const int y = size.height() / 8 + line * step;
        // The point is the text's baseline, so the number stands a quarter step above its line, 21
        // pixels at height 877.
        painter.drawText(QPoint(size.width() / 12, y - step / 4), QStringLiteral("%1.").arg(line));
        painter.drawLine(size.width() / 6, y, size.width() * 11 / 12, y);
    }
    return sheet;
}

// Where the host has no printer, pages go into a PDF file beside the
// sample data, and the log says where.
void printIntoFiles(DemoHost &host)
{
    // With a printer present no hook is installed here, and printing takes its usual way.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        return;
    QPointer<DemoHost> guard(&host);
    // Replaces the print dialog: the hook turns the printer into a PDF writer and answers as if
    // the user had accepted. It stays installed after the entry returns, hence the guarded host
    // pointer.
    PrintPages::setDialogSeam([guard](QPrinter &printer) {
        // Static, so the count goes on even when a later entry installs the hook again, and no job
        // overwrites the PDF of an earlier one.
        static int job = 0;
        const QString out = QStringLiteral("%1/printed-%2.pdf").arg(demoChatFolder()).arg(++job);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        if (guard)
            guard->log(QStringLiteral("print: no printer here, the pages go to %1").arg(out));
        return PrintPages::DialogAnswer::Accepted;
    });
}

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Image viewing"), QStringLiteral("Chat image preview"),
               [](DemoHost &host) {
                   // Has to run before load: it points the engine at the demo folder and writes
                   // the messages and files the window looks up.
                   OrvEngine::ChatMsgPtr msg = recordTripChat(host);
                   auto *window = new ChatImagePreview;
                   window->setAttribute(Qt::WA_DeleteOnClose);
                   window->load(msg);
                   window->show();
                   host.log(QStringLiteral("chat image preview: photo 2 of the trip, with its "
                                           "neighbours from the message database"));
               });

ORV_DEMO_ENTRY(
        QStringLiteral("Image viewing"), QStringLiteral("Cloud picture preview"),
        [](DemoHost &host) {
            // The sample server knows where the poster's original lies
            // and takes uploads into the cloud disk.
            LocalHttpServer *server = host.server();
            // The engine is a single shared object, so both base addresses keep pointing at the
            // local server after this window is closed.
            auto *core = OrvEngine::CoreEngine::instance();
            core->setApiBaseUrl(server->baseUrl().toString());
            core->setWebBaseUrl(server->baseUrl().toString());
            // The first of two linked replies: this one names the path of the original, and the
            // reply set for that same path delivers the image. Change the path in both places.
            server->setReply(QStringLiteral("/cloudspace/api/user/file/sourcePath"),
                             LocalHttpServer::okReply(QJsonObject {
                                     { QStringLiteral("filePath"),
                                       QStringLiteral("/store/poster-original.png") } }));
            CannedReply original;
            original.contentType = "image/png";
            // 1560 by 1080 is exactly three times 520 by 360. scaled() ignores the aspect ratio by
            // default, so other factors for width and height would distort the code.
            original.body
                    = pngBytes(posterWithCode(QStringLiteral("https://school.example/join?sn=C3-2"))
                                       .scaled(1560, 1080)
                                       .toImage());
            server->setReply(QStringLiteral("/store/poster-original.png"), original);
            server->setReply(
                    QStringLiteral("/cloudspace/api/user/uploadFile"),
                    LocalHttpServer::okReply(QJsonObject { { QStringLiteral("fileId"), 4401 } }));
            server->setReply(QStringLiteral("/api/user/addRecentOpen"), LocalHttpServer::okReply());
            auto *window = new ImagePreview(nullptr, true, QString(), 0, QString(), true);
            window->setAttribute(Qt::WA_DeleteOnClose);
            // The window is handed the small poster directly, while the server holds the version
            // three times as wide and high.
            window->load(posterWithCode(QStringLiteral("https://school.example/join?sn=C3-2")),
                         true, QStringLiteral("/cloud/files/88"), 88,
                         QStringLiteral("Class poster.png"), 3);
            QPointer<DemoHost> guard(&host);
            // The host is the context object, so the connection ends with whichever of the window
            // and the host goes first.
            QObject::connect(window, &ImagePreview::signalShareFile, &host, [guard] {
                if (guard)
                    guard->log(QStringLiteral("cloud preview: share the file"));
            });
            window->show();
        });

ORV_DEMO_ENTRY(QStringLiteral("Image viewing"), QStringLiteral("Classroom chat images"),
               [](DemoHost &) {
                   using namespace OrvEngine;
                   ChatInClassEngine *engine = ChatInClassEngine::instance();
                   // Set before the loop, where getFilePath is asked for the place of each image.
                   engine->fileStore()->setDirectory(demoChatFolder());
                   QDir().mkpath(demoChatFolder() + QStringLiteral("/files"));
                   QList<ChatInClassMessagePtr> msgs;
                   for (int n = 1; n <= 3; ++n) {
                       const QString fileId = QStringLiteral("board-%1").arg(n);
                       tripPhoto(n, QSize(900, 600)).save(engine->getFilePath(fileId), "PNG");
                       auto msg = std::make_shared<ChatInClassMessage>();
                       // The messages share one receiver and one sender and differ in their id, 1
                       // to 3, and their file. They are not stored in a database; the list itself
                       // is what the window gets.
                       msg->receiver.id = 301;
                       msg->mainId = quint32(n);
                       msg->senderUid = 42;
                       // Carries the id under which the image was just saved, which ties the
                       // message to its file.
                       msg->content = encodeJsonMember(QString(), QStringLiteral("fileId"), fileId);
                       msgs << msg;
                   }
                   auto *window = new ImagePreview(nullptr, false);
                   window->setAttribute(Qt::WA_DeleteOnClose);
                   window->setMenuType(ImagePreviewMenu::CHAT_IMAGE);
                   window->load(0, msgs);
                   window->show();
               });

ORV_DEMO_ENTRY(QStringLiteral("Image viewing"), QStringLiteral("Pictures with descriptions"),
               [](DemoHost &) {
                   QList<QPair<QString, QString>> items;
                   const QStringList captions {
                       QStringLiteral("Morning: the bus leaves the school at eight."),
                       QStringLiteral(
                               "Noon: lunch on the hill, everyone brought something to share."),
                       QStringLiteral("Afternoon: the walk back through the woods."),
                   };
                   for (int n = 1; n <= 3; ++n) {
                       const QString path
                               = demoChatFolder() + QStringLiteral("/caption-%1.png").arg(n);
                       tripPhoto(n, QSize(800, 500)).save(path, "PNG");
                       // Captions count from 0 and photos from 1, so photo 3 takes index 2. The
                       // loop's end must not exceed the number of captions, as at() requires a
                       // valid index.
                       items.append({ path, captions.at(n - 1) });
                   }
                   auto *window = new ChatImagePreview;
                   window->setAttribute(Qt::WA_DeleteOnClose);
                   window->load(items, 1);
                   window->show();
               });

// Nobody keeps the pointer: the window sets the delete-on-close attribute in its constructor and
// frees itself.
ORV_DEMO_ENTRY(QStringLiteral("Image viewing"), QStringLiteral("Image context menu"),
               [](DemoHost &host) { (new MenuPictureWindow(host))->show(); });

ORV_DEMO_ENTRY(QStringLiteral("Image viewing"),
               QStringLiteral("Download and print a cloud picture"), [](DemoHost &host) {
                   // The sample server holds the worksheet; the transfer book
                   // fetches it as the client's transfer service would.
                   LocalHttpServer *server = host.server();
                   CannedReply file;
                   file.contentType = "image/png";
                   file.body = pngBytes(worksheet(1, QSize(1240, 1754)));
                   // Sends 64 KB every 40 ms, so a file of 640 KB would take ten chunks and about
                   // 0.4 seconds, enough to see the download run.
                   file.chunkBytes = 64 * 1024;
                   file.chunkIntervalMs = 40;
                   server->setReply(QStringLiteral("/cloud/worksheet-1.png"), file);
                   // Switched on in the shared transfer object before the window opens, and not
                   // switched off again afterwards.
                   FileTransferState::instance()->setServesDownloads(true);
                   // Sends saved files into the temporary folder, so they vanish at program exit
                   // along with the other samples.
                   OrvSettings::instance()->setSaveAsFilesPath(demoChatFolder());
                   printIntoFiles(host);

                   auto *window = new ImagePreview(nullptr, true, QString(), 0, QString(), true);
                   window->setAttribute(Qt::WA_DeleteOnClose);
                   window->setMenuType(ImagePreviewMenu::CLOUD_FILE);
                   // The window starts with a sheet of half the width and height of the 1240 by
                   // 1754 file on the server. resolved() puts the path onto the server's base
                   // address, and that path must be the one the reply was set for.
                   window->load(QPixmap::fromImage(worksheet(1, QSize(620, 877))), true,
                                server->baseUrl()
                                        .resolved(QUrl(QStringLiteral("/cloud/worksheet-1.png")))
                                        .toString(),
                                91, QStringLiteral("Worksheet-1.png"), 3);
                   window->show();
                   host.log(QStringLiteral(
                           "cloud picture: download it (then open it or its folder from "
                           "the button), or print it"));
               });

ORV_DEMO_ENTRY(QStringLiteral("Image viewing"), QStringLiteral("Print a PDF document"),
               [](DemoHost &host) {
                   // Three worksheets in one document, the last one turned.
                   const QString pdf = demoChatFolder() + QStringLiteral("/worksheets.pdf");
                   {
                       // The inner block matters: at its end the painter is destroyed first and
                       // then the writer, which completes the PDF before the print window reads
                       // it.
                       QPdfWriter writer(pdf);
                       // At 72 dots per inch one unit is one point, and A4 measures about 595 by
                       // 842 points, so each sheet fills its page. The margins are set to zero so
                       // that drawing starts at the corner of the paper.
                       writer.setResolution(72);
                       writer.setPageSize(QPageSize(QPageSize::A4));
                       writer.setPageMargins(QMarginsF());
                       QPainter painter(&writer);
                       for (int n = 1; n <= 3; ++n) {
                           // The writer already begins with a first page; calling newPage for the
                           // first sheet too would leave a blank one in front.
                           if (n > 1)
                               writer.newPage();
                           painter.drawImage(QRect(0, 0, 595, 842), worksheet(n, QSize(595, 842)));
                       }
                   }
                   printIntoFiles(host);
                   auto *window = new OrvPrintWidget;
                   window->setAttribute(Qt::WA_DeleteOnClose);
                   window->setWindowTitle(QStringLiteral("Print a PDF document"));
                   QPointer<DemoHost> guard(&host);
                   // Common end of the three outcomes: log, then close. Closing a delete-on-close
                   // window defers the deletion to the event loop, so the window survives the
                   // signal it is still emitting.
                   const auto report = [guard, window](const QString &outcome) {
                       if (guard)
                           guard->log(QStringLiteral("print window: ") + outcome);
                       window->close();
                   };
                   QObject::connect(window, &OrvPrintWidget::signalSucessPrint, window,
                                    [report] { report(QStringLiteral("printed")); });
                   QObject::connect(window, &OrvPrintWidget::signalCancelPrint, window,
                                    [report] { report(QStringLiteral("cancelled")); });
                   QObject::connect(window, &OrvPrintWidget::signalErrorPrint, window,
                                    [report] { report(QStringLiteral("no printer")); });
                   // Comes after the connections and the print hook, so an outcome signalled right
                   // at the start, such as a missing printer, is still reported.
                   window->startPrint(QUrl::fromLocalFile(pdf));
                   window->startPrintTimer();
                   window->show();
               });
