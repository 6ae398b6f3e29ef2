// Large photos in the two preview windows, on a real X display of
// 1920 x 1080 (a private Xvfb when there is none), each figure beside Qt's
// own answer to the same job in the same run:
// - opening 24 MP and 48 MP JPEGs through the load call a chat uses, from
//   the call to the window's first paint with the picture, and the peak
//   memory of the open; Qt: QImageReader decoding the file scaled to the
//   bound the windows decode to (2000 x 2000);
// - the original of a 48 MP cloud picture fetched from the loopback server
//   and decoded while the window is shown: the worst stall of the GUI
//   thread meanwhile (the lateness of a 1 ms timer), and the time from the
//   click to the painted original;
// - one zoom click and one quarter turn on a shown 48 MP picture, from the
//   click to the painted frame; Qt: a bare QGraphicsView of the same size
//   and render hints scaling or turning the same picture;
// - the QR check of a shown picture at the first and the tenth right-click
//   (right after the picture was painted), on 1920 x 1080 and 48 MP
//   pictures with and without a code; Qt: ZXing alone on the luminance the
//   window's menu searches, QR codes only, with the hints the library gives.
// Medians of five rounds in ms (memory in MB). Prints figures; asserts
// nothing.
//
//   bench_imageview [--only open,original,view,qr] [--rounds N]

#include "canvas/imagepreviewmenu.h"
#include "imageview/chatimagepreview.h"
#include "imageview/imagepreview.h"

#include "benchapplication.h"
#include "benchdisplay.h"
#include "benchpictures.h"
#include "benchtools.h"
#include "chatengine.h"
#include "chatinclassengine.h"
#include "coreengine.h"
#include "databaseengine.h"
#include "localhttpserver.h"
#include "orvhttpmanager.h"
#include "orvsettings.h"
#include "orvtranslations.h"
#include "orvutilsqrcode.h"
#include "stallmeter.h"

#include <ZXing/ReadBarcode.h>

#include <QCommandLineParser>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QImageReader>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

using namespace BenchTools;
using namespace OrvEngine;

namespace {

int rounds = 5;
QStringList parts;

bool runs(const char *part)
{
    return parts.isEmpty() || parts.contains(QLatin1String(part));
}

BenchApplication *app()
{
    return static_cast<BenchApplication *>(QCoreApplication::instance());
}

constexpr double MB = 1024.0 * 1024.0;

QImage withCode(QImage image, const QString &text, int side)
{
    const QImage code
            = QImage::fromData(OrvUtils::genQrCode(text, 1, Qt::black, QStringLiteral("#FFFFFF")));
    QPainter painter(&image);
    painter.drawImage(QRect(image.width() / 3, image.height() / 4, side, side), code);
    return image;
}

QString writeJpeg(const QString &dir, const QString &name, const QImage &image)
{
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".jpg");
    image.save(path, "JPEG", 90);
    return path;
}

// The engines' file folders, and messages of a chat and of a classroom that
// name a file in them. Every round gets a file id of its own, so no window
// or search finds a picture of the round before.
class Files
{
public:
    Files()
    {
        for (ChatFileStore *store :
             { ChatEngine::instance()->fileStore(), ChatInClassEngine::instance()->fileStore() }) {
            store->setDirectory(m_dir.path());
            store->setServerUrl(QUrl());
        }
        QDir(m_dir.path()).mkpath(QStringLiteral("files"));
        QDir(m_dir.path()).mkpath(QStringLiteral("thumbs"));
        DataBaseEngine::instance()->clear();
    }
    QString directory() const { return m_dir.path(); }

    QString placeAs(const QString &source)
    {
        const QString fileId = QStringLiteral("bench%1").arg(++m_next);
        const QString path = ChatEngine::instance()->getFilePath(fileId);
        QFile::remove(path);
        if (!QFile::copy(source, path))
            qFatal("cannot place %s", qPrintable(path));
        return fileId;
    }
    ChatMsgPtr chatImage(const QString &source)
    {
        auto msg = std::make_shared<ChatMsg>();
        msg->localID = ++m_next;
        msg->clusterID = ClusterID(31, ClusterTypeUser);
        msg->type = ChatMsgTypeImage;
        msg->msgTime = 1000;
        msg->encodeToContent(QStringLiteral("fileId"), placeAs(source));
        msg->encodeToExtra(QStringLiteral("isCloudImage"), false);
        return msg;
    }
    ChatInClassMessagePtr classroomImage(const QString &source)
    {
        auto msg = std::make_shared<ChatInClassMessage>();
        msg->receiver.id = 7;
        msg->mainId = ++m_next;
        msg->subId = 1;
        msg->senderUid = 9;
        msg->content = encodeJsonMember(QString(), QStringLiteral("fileId"), placeAs(source));
        msg->encodeToExtra(QStringLiteral("isCloudImage"), false);
        return msg;
    }

private:
    QTemporaryDir m_dir;
    int m_next = 0;
};

enum class Window { Chat, Classroom };

// Nothing of a round before still runs: the QR searches the windows start
// on Qt's thread pool would otherwise fall into the next round's figures.
void quiet()
{
    QThreadPool::globalInstance()->waitForDone();
    BenchApplication::settle(50);
}

// A window as a chat opens one: built, loaded with the message, shown.
struct Opened
{
    std::unique_ptr<QWidget> window;
    double paintedAt = -1;
    double peakMb = 0;
};

Opened open(Files &files, Window kind, const QString &source,
            ImagePreviewMenu::PARENT_TYPE classroomMenu = ImagePreviewMenu::CHAT_IMAGE)
{
    Opened opened;
    ChatMsgPtr chat;
    QList<ChatInClassMessagePtr> classroom;
    if (kind == Window::Chat)
        chat = files.chatImage(source);
    else
        classroom = { files.classroomImage(source) };
    quiet();
    // Built before the clock, as the client builds its windows ahead.
    if (kind == Window::Chat) {
        opened.window = std::make_unique<ChatImagePreview>();
    } else {
        auto preview = std::make_unique<ImagePreview>();
        // As a classroom chat sets it: its menu reads codes.
        preview->setMenuType(classroomMenu);
        opened.window = std::move(preview);
    }
    QElapsedTimer clock;
    resetPeakResident();
    const size_t before = resident();
    app()->watch(opened.window.get(), &clock);
    clock.start();
    if (kind == Window::Chat)
        static_cast<ChatImagePreview *>(opened.window.get())->load(chat);
    else
        static_cast<ImagePreview *>(opened.window.get())->load(0, classroom);
    opened.window->show();
    BenchApplication::waitUntil([] { return !app()->paints().empty(); }, 20000);
    opened.paintedAt = app()->paints().empty() ? -1 : app()->paints().front();
    opened.peakMb = double(peakResident() - before) / MB;
    app()->unwatch();
    return opened;
}

// Qt's answer to opening: the same file decoded at the bound the windows
// decode to.
std::pair<double, double> qtOpen(const QString &source)
{
    quiet();
    QElapsedTimer clock;
    resetPeakResident();
    const size_t before = resident();
    clock.start();
    QImageReader reader(source);
    reader.setScaledSize(reader.size().scaled(QSize(2000, 2000), Qt::KeepAspectRatio));
    const QImage image = reader.read();
    const double at = ms(clock);
    const double peak = double(peakResident() - before) / MB;
    return { at, peak };
}

double boundedMb(const QString &source)
{
    const QSize bounded
            = QImageReader(source).size().scaled(QSize(2000, 2000), Qt::KeepAspectRatio);
    return double(bounded.width()) * bounded.height() * 4 / MB;
}

void openFigures(Files &files, const QString &name, const QString &source)
{
    for (Window kind : { Window::Chat, Window::Classroom }) {
        std::vector<double> times, peaks, qtTimes, qtPeaks;
        open(files, kind, source); // warm-up
        for (int i = 0; i < rounds; ++i) {
            times.push_back(open(files, kind, source).paintedAt);
            peaks.push_back(open(files, kind, source).peakMb);
            const auto q = qtOpen(source);
            qtTimes.push_back(q.first);
            qtPeaks.push_back(q.second);
        }
        const QString window = kind == Window::Chat ? QStringLiteral("ChatImagePreview")
                                                    : QStringLiteral("ImagePreview");
        printRow(QStringLiteral("%1 %2: load -> first paint with the picture")
                         .arg(window, name)
                         .toUtf8()
                         .constData(),
                 { { median(times), median(qtTimes) } });
        printRow(QStringLiteral("%1 %2: peak memory of the open, MB (the bounded picture: %3)")
                         .arg(window, name)
                         .arg(boundedMb(source), 0, 'f', 1)
                         .toUtf8()
                         .constData(),
                 { { median(peaks), median(qtPeaks) } });
    }
}

QPixmap shownPixmap(QWidget *window);

// A cloud file's preview in ImagePreview, its original fetched from the
// loopback server (serving on a thread of its own) on a click.
void originalFigures(const QString &source)
{
    LocalHttpServer server;
    if (!server.startInThread())
        qFatal("no loopback server");
    OrvHttpManager::setBaseUrl(server.baseUrl());
    auto *core = CoreEngine::instance();
    core->setApiBaseUrl(server.baseUrl().toString());
    core->setWebBaseUrl(server.baseUrl().toString());
    core->setCurrentUser(1, QStringLiteral("Ann"));
    QTemporaryDir saved;
    OrvSettings::instance()->setSetting(QStringLiteral("defaultSaveFilePath"), saved.path());
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(source));
    CannedReply jpeg;
    jpeg.contentType = "image/jpeg";
    jpeg.body = file.readAll();
    server.setReply(QStringLiteral("/store/original.jpg"), jpeg);
    server.setReply(
            QStringLiteral("/cloudspace/api/user/file/sourcePath"),
            LocalHttpServer::okReply(QJsonObject {
                    { QStringLiteral("filePath"), QStringLiteral("/store/original.jpg") } }));
    const QPixmap preview = QPixmap::fromImage(QImageReader(source).read().scaled(
            QSize(400, 400), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    std::vector<double> stalls, shownAt;
    for (int i = 0; i < rounds + 1; ++i) {
        quiet();
        const quint64 fileId = 5500 + quint64(i);
        const QString name = QStringLiteral("photo%1.jpg").arg(i);
        ImagePreview window(nullptr, true, QString(), fileId, name, true);
        window.setFileKeyInfo(1, 1, false, 9, 0, fileId, 0, 701, 0, 0, 4 | 8 | 16, 1);
        window.load(preview, true, QStringLiteral("/preview/%1").arg(fileId), fileId, name, 33);
        window.show();
        BenchApplication::waitUntil([&] { return window.isVisible(); }, 2000);
        BenchApplication::settle(200);
        auto *button = window.findChild<QPushButton *>(QStringLiteral("btnViewOriginalImage"));
        if (!button)
            qFatal("no original button");
        StallMeter meter;
        QElapsedTimer clock;
        app()->watch(&window, &clock);
        meter.start();
        clock.start();
        button->click();
        double decodedAt = -1;
        BenchApplication::waitUntil(
                [&] {
                    if (decodedAt < 0 && shownPixmap(&window).width() > preview.width())
                        decodedAt = ms(clock);
                    return decodedAt >= 0 && app()->paintAfter(decodedAt) >= 0;
                },
                30000);
        const double painted = decodedAt < 0 ? -1 : app()->paintAfter(decodedAt);
        meter.stop();
        app()->unwatch();
        if (i == 0)
            continue; // warm-up
        stalls.push_back(meter.worstMs());
        shownAt.push_back(painted);
    }
    printRow("ImagePreview 48 MP original: click -> original painted", { { median(shownAt), 0 } });
    printRow("ImagePreview 48 MP original: worst GUI-thread stall meanwhile",
             { { median(stalls), 0 } });
}

// The view's frame painted after a click on a foot-bar button.
double clickToPaint(QWidget *window, QPushButton *button)
{
    BenchApplication::settle(30);
    QElapsedTimer clock;
    app()->watch(window, &clock);
    clock.start();
    button->click();
    BenchApplication::waitUntil([] { return !app()->paints().empty(); }, 5000);
    const double at = app()->paints().empty() ? -1 : app()->paints().front();
    app()->unwatch();
    return at;
}

// Qt's bare view of the same picture in a window of the same size.
struct BareView
{
    QGraphicsScene scene;
    QGraphicsView view;
    // With the window's render hints: the same smoothness is the same job.
    BareView(const QPixmap &pixmap, const QSize &size, QPainter::RenderHints hints)
        : view(&scene)
    {
        scene.addPixmap(pixmap)->setTransformationMode(Qt::SmoothTransformation);
        view.setRenderHints(hints);
        view.setFrameShape(QFrame::NoFrame);
        view.resize(size);
        const double fit = qMin(size.width() / double(pixmap.width()),
                                size.height() / double(pixmap.height()));
        view.setTransform(QTransform::fromScale(fit, fit));
        view.show();
        BenchApplication::waitUntil([this] { return view.isVisible(); }, 2000);
        BenchApplication::settle(100);
    }
    double timed(const std::function<void()> &change)
    {
        BenchApplication::settle(30);
        QElapsedTimer clock;
        app()->watch(&view, &clock);
        clock.start();
        change();
        BenchApplication::waitUntil([] { return !app()->paints().empty(); }, 5000);
        const double at = app()->paints().empty() ? -1 : app()->paints().front();
        app()->unwatch();
        return at;
    }
};

QPixmap shownPixmap(QWidget *window)
{
    const auto *view = window->findChild<QGraphicsView *>();
    const auto items = view->scene()->items();
    for (QGraphicsItem *item : items) {
        if (auto *pixmap = dynamic_cast<QGraphicsPixmapItem *>(item))
            return pixmap->pixmap();
    }
    return {};
}

void viewFigures(Files &files, const QString &source)
{
    for (Window kind : { Window::Chat, Window::Classroom }) {
        std::vector<double> zoom, turn, qtZoom, qtTurn;
        for (int i = 0; i < rounds + 1; ++i) {
            Opened o = open(files, kind, source);
            BenchApplication::settle(200);
            QWidget *w = o.window.get();
            auto *zoomIn = w->findChild<QPushButton *>(QStringLiteral("btnZoomin"));
            auto *rotate = w->findChild<QPushButton *>(QStringLiteral("btnRotate"));
            const double z = zoomIn ? clickToPaint(w, zoomIn) : -1;
            const double t = rotate ? clickToPaint(w, rotate) : -1;
            const QPixmap pixmap = shownPixmap(w);
            const auto *shownView = w->findChild<QGraphicsView *>();
            const QSize viewSize = shownView->size();
            const QPainter::RenderHints hints = shownView->renderHints();
            o.window.reset();
            BareView bare(pixmap, viewSize, hints);
            const double qz = bare.timed([&] { bare.view.scale(1.1, 1.1); });
            const double qt = bare.timed([&] { bare.view.rotate(90); });
            if (i == 0)
                continue; // warm-up
            zoom.push_back(z);
            turn.push_back(t);
            qtZoom.push_back(qz);
            qtTurn.push_back(qt);
        }
        const QString window = kind == Window::Chat ? QStringLiteral("ChatImagePreview")
                                                    : QStringLiteral("ImagePreview");
        printRow(QStringLiteral("%1 48 MP: zoom click -> painted").arg(window).toUtf8().constData(),
                 { { median(zoom), median(qtZoom) } });
        printRow(QStringLiteral("%1 48 MP: quarter turn -> painted")
                         .arg(window)
                         .toUtf8()
                         .constData(),
                 { { median(turn), median(qtTurn) } });
    }
}

// Notes when a menu opens and closes it at once, as a user who only looks.
class MenuCloser : public QObject
{
public:
    QElapsedTimer *clock = nullptr;
    double shownAt = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *menu = qobject_cast<QMenu *>(watched)) {
                if (clock && shownAt < 0)
                    shownAt = ms(*clock);
                QTimer::singleShot(0, menu, &QMenu::close);
            }
        }
        return false;
    }
};

double rightClick(QWidget *window, MenuCloser &closer)
{
    QElapsedTimer clock;
    closer.clock = &clock;
    closer.shownAt = -1;
    const QPoint at = window->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
    clock.start();
    QCoreApplication::sendEvent(window, &event);
    closer.clock = nullptr;
    BenchApplication::settle(10);
    return closer.shownAt;
}

// ZXing alone on the luminance the library searches: the file, decoded
// whole, for ChatImagePreview, whose menu is handed the picture's path; the
// picture shown (not bounded either) for ImagePreview, whose menu is handed
// its pixmap.
double zxingAlone(const QImage &shown)
{
    const QImage grey = shown.convertToFormat(QImage::Format_Grayscale8);
    QElapsedTimer clock;
    clock.start();
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                ZXing::ImageFormat::Lum, grey.bytesPerLine());
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    Q_UNUSED(result)
    return ms(clock);
}

void qrFigures(Files &files, const QString &name, const QString &source)
{
    MenuCloser closer;
    qApp->installEventFilter(&closer);
    for (Window kind : { Window::Chat, Window::Classroom }) {
        std::vector<double> first, tenth, qt, decodes;
        for (int i = 0; i < rounds + 1; ++i) {
            const quint64 decodedBefore = OrvUtils::qrDecodeCount();
            Opened o = open(files, kind, source);
            const double f = rightClick(o.window.get(), closer);
            double t = -1;
            for (int click = 2; click <= 10; ++click)
                t = rightClick(o.window.get(), closer);
            const quint64 decoded = OrvUtils::qrDecodeCount() - decodedBefore;
            QImage shown;
            if (kind == Window::Chat) {
                QImageReader reader(source);
                reader.setAutoTransform(true);
                shown = reader.read();
            } else {
                shown = shownPixmap(o.window.get()).toImage();
            }
            o.window.reset();
            const double q = zxingAlone(shown);
            if (i == 0)
                continue; // warm-up
            first.push_back(f);
            tenth.push_back(t);
            qt.push_back(q);
            decodes.push_back(double(decoded));
        }
        const QString window = kind == Window::Chat ? QStringLiteral("ChatImagePreview")
                                                    : QStringLiteral("ImagePreview");
        printRow(QStringLiteral("%1 %2: first right-click -> menu")
                         .arg(window, name)
                         .toUtf8()
                         .constData(),
                 { { median(first), median(qt) } });
        printRow(QStringLiteral("%1 %2: tenth right-click -> menu")
                         .arg(window, name)
                         .toUtf8()
                         .constData(),
                 { { median(tenth), 0 } }, 2);
        printRow(QStringLiteral("%1 %2: QR searches for the open and ten right-clicks")
                         .arg(window, name)
                         .toUtf8()
                         .constData(),
                 { { median(decodes), 0 } }, 0);
    }
    qApp->removeEventFilter(&closer);
}

// The same right-click where the menu checks no code (a local picture's
// menu): what the menu itself takes.
void menuAloneFigures(Files &files, const QString &source)
{
    MenuCloser closer;
    qApp->installEventFilter(&closer);
    std::vector<double> clicks;
    for (int i = 0; i < rounds + 1; ++i) {
        Opened o = open(files, Window::Classroom, source, ImagePreviewMenu::CANVAS_LOCAL);
        for (int click = 1; click <= 10; ++click) {
            const double at = rightClick(o.window.get(), closer);
            if (i > 0 && click > 1)
                clicks.push_back(at);
        }
    }
    printRow("ImagePreview 1920x1080, a menu without the QR check: right-click -> menu",
             { { median(clicks), 0 } }, 2);
    qApp->removeEventFilter(&closer);
}

} // namespace

int main(int argc, char **argv)
{
    ensureDisplay(argc, argv, QSize(1920, 1080));
    QLoggingCategory::setFilterRules(QStringLiteral("orv.*.info=false"));
    BenchApplication application(argc, argv);
    OrvTranslations::install(&application);
    QCommandLineParser parser;
    const QCommandLineOption only(QStringLiteral("only"),
                                  QStringLiteral("Run these parts only: open, original, view, qr."),
                                  QStringLiteral("parts"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                          QStringLiteral("Rounds per figure (5)."),
                                          QStringLiteral("n"), QStringLiteral("5"));
    parser.addOption(only);
    parser.addOption(roundsOption);
    parser.process(application);
    parts = parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts);
    rounds = qMax(1, parser.value(roundsOption).toInt());

    Files files;
    QTemporaryDir pictures;
    std::printf("making the pictures...\n");
    std::fflush(stdout);
    const QString mp24 = writeJpeg(pictures.path(), QStringLiteral("24mp"),
                                   texturedPicture(QSize(6000, 4000), 24));
    const QString mp48 = writeJpeg(pictures.path(), QStringLiteral("48mp"),
                                   texturedPicture(QSize(8000, 6000), 48));
    std::printf("image windows on a 1920x1080 display, medians of %d rounds (ms)\n", rounds);
    std::printf("| step | ours | Qt | ratio |\n|---|---:|---:|---:|\n");
    std::fflush(stdout);
    if (runs("open")) {
        openFigures(files, QStringLiteral("24 MP"), mp24);
        openFigures(files, QStringLiteral("48 MP"), mp48);
    }
    if (runs("original"))
        originalFigures(mp48);
    if (runs("view"))
        viewFigures(files, mp48);
    if (runs("qr")) {
        const QString link = QStringLiteral("https://example.com/class/join?sn=42");
        const QImage hd = texturedPicture(QSize(1920, 1080), 7);
        const QImage large = texturedPicture(QSize(8000, 6000), 8);
        qrFigures(files, QStringLiteral("1920x1080 with a code"),
                  writeJpeg(pictures.path(), QStringLiteral("hdcode"), withCode(hd, link, 360)));
        const QString plainHd = writeJpeg(pictures.path(), QStringLiteral("hd"), hd);
        qrFigures(files, QStringLiteral("1920x1080 without"), plainHd);
        menuAloneFigures(files, plainHd);
        qrFigures(files, QStringLiteral("48 MP with a code"),
                  writeJpeg(pictures.path(), QStringLiteral("largecode"),
                            withCode(large, link, 1200)));
        qrFigures(files, QStringLiteral("48 MP without"),
                  writeJpeg(pictures.path(), QStringLiteral("large"), large));
    }
    return 0;
}
