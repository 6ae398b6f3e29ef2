/*
 * Registers three exam demo entries: uploading edited answer images, receiving photos from a phone
 * by QR code, and downloading a paper. Handlers on the host's local server play the remote
 * services, with delays and a few planned refusals so that waiting and retrying can be seen. What
 * a handler must remember between requests sits behind a shared_ptr it captures, since it outlives
 * the function that installed it. In all three the handlers are installed before the client object
 * starts, and signals then feed a small window or the host's log.
 */
#include "demohost.h"

#include "exam/examdownloader.h"
#include "exam/examevaluatenumberlabel.h"
#include "exam/examuploadobject.h"
#include "exam/uploadimagebyqrcodewidget.h"

#include "commanduploadphoto.h"
#include "commonpods.h"
#include "localhttpserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {

// Answer images as the courseware module saves them after editing.
QString makeAnswerImage(const QString &folder, int number, const QColor &colour)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Sans"), 48));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Answer %1").arg(number));
    // The painter has to let go of the image before it is saved, so it is ended here rather than
    // at the end of the scope.
    painter.end();
    // The folder must exist already, because QImage::save creates none. The file name matters
    // beyond this function: the upload handler recognises "answer-3.png" by it.
    const QString path = QDir(folder).filePath(QStringLiteral("answer-%1.png").arg(number));
    image.save(path);
    return path;
}

// The school's exam file service: every upload is stored, a little later,
// at an address named after the file; "answer-3.png" is refused once.
void serveUploads(LocalHttpServer *server)
{
    // Shared between calls of the handler, which captures the pointer by value. A new flag is made
    // whenever the entry is opened, so the refusal happens again on each run.
    auto refused = std::make_shared<bool>(false);
    server->setHandler(
            QStringLiteral("/nas/api/exam/uploadFile"), [refused](const RecordedRequest &request) {
                // Searches the raw request body, where the file name stands in the multipart
                // header in front of the image data.
                const bool third = request.body.contains("answer-3.png");
                QJsonObject json;
                // The first upload of the third image sets the flag and gets the error reply; a
                // second attempt at the same file falls through to the success branch.
                if (third && !*refused) {
                    *refused = true;
                    json = LocalHttpServer::errorReply(30001, QStringLiteral("busy"));
                } else {
                    const QByteArray marker = "filename=\"";
                    // Start is the first character after the opening quote, and the length runs to
                    // the next quote. With the marker at offset 100, its 10 characters make start
                    // 110; for "answer-2.png" the closing quote is at 122, so mid(110, 12) gives
                    // the name.
                    const int start = request.body.indexOf(marker) + marker.size();
                    const QString name = QString::fromUtf8(
                            request.body.mid(start, request.body.indexOf('"', start) - start));
                    json = LocalHttpServer::okReply(
                            { { QStringLiteral("imageUrl"),
                                QStringLiteral("https://files.school.test/exam/") + name } });
                }
                // Both outcomes are held back by 600 ms, which keeps the uploading state on screen
                // long enough to be read.
                return LocalHttpServer::delayed(json, 600);
            });
}

QString commitText(const QJsonObject &commit)
{
    return QString::fromUtf8(QJsonDocument(commit).toJson(QJsonDocument::Indented));
}

} // namespace

ORV_DEMO_ENTRY(
        QStringLiteral("Exam"), QStringLiteral("Upload edited answer images"), [](DemoHost &host) {
            // instance() can return null here, so the entry checks it before any of the calls
            // below.
            ExamUploadObject *registry = ExamUploadObject::instance();
            if (!registry) {
                host.log(QStringLiteral("the exam upload registry has been released"));
                return;
            }
            serveUploads(host.server());
            const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                    + QStringLiteral("/orvdemo-exam");
            QDir().mkpath(folder);
            const QList<QColor> colours { QColor("#3b7dd8"), QColor("#d8803b"), QColor("#3bd87d"),
                                          QColor("#8a3bd8"), QColor("#d83b5c") };
            // The first three images go to question 1 and the last two to question 2. The index
            // runs from 0 to 4 over both questions and does not start again at the second, while
            // the keys run from img-1 to img-5.
            for (int i = 0; i < colours.size(); ++i) {
                ImageInfo info;
                info.address = makeAnswerImage(folder, i + 1, colours[i]);
                info.status = 1;
                info.index = i;
                info.key = QStringLiteral("img-%1").arg(i + 1);
                // Hands the image to the registry without starting anything here; the uploads are
                // set off by startUpload at the end of the entry. The exam id has to match the one
                // in the retry button's JSON.
                registry->changeExamImageItem(4711, i < 3 ? 1 : 2, info);
            }

            auto *window = new QWidget;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setWindowTitle(QStringLiteral("Exam 4711: what the page is told"));
            auto *layout = new QVBoxLayout(window);
            auto *state = new QLabel(window);
            auto *text = new QPlainTextEdit(window);
            text->setReadOnly(true);
            auto *retry = new QPushButton(QStringLiteral("Upload failed images again"), window);
            layout->addWidget(state);
            layout->addWidget(text);
            layout->addWidget(retry);
            // Captures two child widgets of the window as plain pointers, which is sound because
            // the connection that uses this lambda has the window as its context. A commit without
            // a longTerm value counts as false and shows the text for finished uploads.
            const auto show = [state, text](const QJsonObject &commit) {
                state->setText(commit.value(QStringLiteral("longTerm")).toBool()
                                       ? QStringLiteral("Uploading or failed images left")
                                       : QStringLiteral("Every image is on the server"));
                text->setPlainText(commitText(commit));
            };
            // Called once by hand, so the window shows the registered images before the first
            // signal arrives.
            show(registry->getCommitExamEditImgsInfo());
            QObject::connect(registry, &ExamUploadObject::signalCommitExamEditImgsInfo, window,
                             show);
            // Asks again for question 1 alone. That is enough for this demo, because the one
            // refused file, answer-3.png, is the third image and belongs to that question.
            QObject::connect(retry, &QPushButton::clicked, window, [registry] {
                registry->examFailEditImgsReloadUpload(
                        QStringLiteral(R"({"examId": 4711, "questionId": 1})"), QString());
            });
            const QPointer<DemoHost> guard(&host);
            // Logs one line per finished image, for example "question 1, image img-3: failed"
            // after the refusal. On success the line ends with info.address instead.
            QObject::connect(
                    registry, &ExamUploadObject::signalSingleUploadFinish, window,
                    [guard](int, int questionId, bool ok, const ImageInfo &info) {
                        if (guard)
                            guard->log(QStringLiteral("question %1, image %2: %3")
                                               .arg(questionId)
                                               .arg(info.key,
                                                    ok ? info.address : QStringLiteral("failed")));
                    });
            window->resize(520, 560);
            window->show();
            // These two calls come after the connections, so no signal given during the start is
            // missed. The order also puts the switch to the page before the first upload.
            registry->setSendToWeb(true);
            registry->startUpload();
        });

namespace {

// The school's phone upload page service: a page for every request (after
// a moment, so the loading indicator shows), its short address, and the
// appendix of the latest request, which the server hands back with the
// photos a phone sends.
std::shared_ptr<QByteArray> servePhonePages(LocalHttpServer *server)
{
    // Both values outlive this function: the handlers hold them, and the caller gets the same
    // appendix buffer. It stays empty until the first request for a code.
    auto appendix = std::make_shared<QByteArray>();
    auto pages = std::make_shared<int>(0);
    server->setHandler(
            QStringLiteral("/coreapi/app/getQRCode"),
            [appendix, pages](const RecordedRequest &request) {
                // The appendix is overwritten on each request, so a reader finds the one that
                // belongs to the latest code and earlier ones are lost.
                const QJsonObject body = request.json();
                *appendix = body.value(QStringLiteral("appendix")).toString().toUtf8();
                // The tag goes back unchanged, so the client can match the reply to its request.
                // The counter is raised before use: the first request gets page=1 and the second
                // page=2.
                return LocalHttpServer::delayed(
                        LocalHttpServer::okReply(
                                { { QStringLiteral("tag"), body.value(QStringLiteral("tag")) },
                                  { QStringLiteral("pageUrl"),
                                    QStringLiteral("/m/photo?page=%1").arg(++*pages) } }),
                        250);
            });
    // Reads the same counter without changing it, so the short address follows the latest page:
    // after two requests for a code it is "s/exam2". This reply is built by hand and adds no
    // delay.
    server->setHandler(
            QStringLiteral("/coreapi/app/lurlTransToSurl"), [pages](const RecordedRequest &) {
                CannedReply reply;
                reply.body = QJsonDocument(LocalHttpServer::okReply(
                                                   { { QStringLiteral("surl"),
                                                       QStringLiteral("s/exam%1").arg(*pages) } }))
                                     .toJson(QJsonDocument::Compact);
                return reply;
            });
    // The caller sees later requests through this pointer, because the handler writes into the
    // same buffer rather than replacing it.
    return appendix;
}

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Exam"), QStringLiteral("Photos from a phone by QR code"), [](DemoHost &host) {
    // The services must be in place before the panel is created below, as from then on it may ask
    // for a code.
    const std::shared_ptr<QByteArray> appendix = servePhonePages(host.server());
    const QPointer<DemoHost> guard(&host);

    // The exam page's panel, as the exam bridge opens it for a
    // teacher's answer that takes images.
    auto *panel = new UploadImageByQRCodeWidget(nullptr, false, 0, 1);
    // The panel has no parent, so closing it is what frees it. It is also the context of both
    // timers below, which therefore never fire for a closed panel.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // The signal carries a list, so both photos of one push can arrive in a single call; the loop
    // writes one log line for each, with the file's address and its size in pixels.
    QObject::connect(panel, &UploadImageByQRCodeWidget::acceptUploadMultipleImages, panel,
                     [guard](const std::vector<std::pair<QString, QSize>> &images) {
                         for (const auto &image : images) {
                             if (guard)
                                 guard->log(QStringLiteral("photo %1 (%2 x %3)")
                                                    .arg(image.first)
                                                    .arg(image.second.width())
                                                    .arg(image.second.height()));
                         }
                     });
    QObject::connect(panel, &UploadImageByQRCodeWidget::rejectUploadImage, panel, [guard] {
        if (guard)
            guard->log(QStringLiteral("the panel was closed"));
    });
    panel->show();

    // A phone that scanned the code: a few seconds later the server
    // pushes its two photos, then a photo meant for an older code,
    // which the panel ignores.
    QTimer::singleShot(3000, panel, [appendix, guard] {
        if (guard)
            guard->log(QStringLiteral("the phone sends two photos"));
        // The appendix is read when the timer fires, not when it is set. If the panel has fetched
        // a new code during the three seconds, the photos still go to that latest code. Width and
        // height are quoted strings in this JSON, not numbers.
        CommandUploadPhoto::push(
                *appendix, CommonPodsNs::UploadExamPhotos,
                R"([{"url":"https://files.school.test/phone/1.jpg","width":"4032","height":"3024"},)"
                R"({"url":"https://files.school.test/phone/2.jpg","width":"1080","height":"1920"}])");
    });
    QTimer::singleShot(5000, panel, [guard] {
        if (guard)
            guard->log(QStringLiteral("a photo for an older code arrives (ignored)"));
        // The appendix is fixed text with a requestUUid of its own instead of the stored one, and
        // that is what marks the photo as meant for another code. It is pushed two seconds after
        // the real photos, while the panel may still be open.
        CommandUploadPhoto::push(
                R"({"requestUUid":"an-older-code"})", CommonPodsNs::UploadExamPhotos,
                R"([{"url":"https://files.school.test/phone/old.jpg","width":"1","height":"1"}])");
    });
    host.log(QStringLiteral("scan the code with a phone, or wait for the simulated one"));
});

ORV_DEMO_ENTRY(
        QStringLiteral("Exam"), QStringLiteral("Download an exam paper"), [](DemoHost &host) {
            // The file server is busy twice before the paper comes.
            auto failures = std::make_shared<int>(2);
            // The counter is made anew on each run of the entry, and setting the handler again
            // brings the two busy answers back.
            host.server()->setHandler(QStringLiteral("/exam/paper.pdf"),
                                      [failures](const RecordedRequest &) {
                                          CannedReply reply;
                                          // Set ahead of the branch, so the busy answers take as
                                          // long as the good one.
                                          reply.delayMs = 400;
                                          // The counter goes from 2 to 1 to 0 over the first two
                                          // requests, which get status 503. The third request
                                          // finds 0 and receives the paper, as do later ones.
                                          if (*failures > 0) {
                                              --*failures;
                                              reply.status = 503;
                                              reply.body = "busy";
                                              return reply;
                                          }
                                          reply.contentType = "application/pdf";
                                          reply.body = "%PDF-1.4 the exam paper";
                                          return reply;
                                      });
            const QString target = QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                    + QStringLiteral("/orvdemo-exam/paper.pdf");
            // Clears the result of an earlier run, so a file found at the target afterwards comes
            // from this download.
            QFile::remove(target);

            auto *window = new QWidget;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setWindowTitle(QStringLiteral("Exam paper"));
            auto *layout = new QVBoxLayout(window);
            auto *state = new QLabel(QStringLiteral("Downloading..."), window);
            layout->addWidget(state);
            auto *evaluations = new QPushButton(QStringLiteral("Evaluations"), window);
            // The badge below is placed by hand and not by a layout, so the button needs a fixed
            // size: at x = 128 the badge has 32 of the 160 px left to the right edge.
            evaluations->setFixedSize(160, 36);
            auto *badge = new ExamEvaluateNumberLabel(evaluations);
            badge->move(128, 10);
            layout->addWidget(evaluations);
            auto *row = new QHBoxLayout;
            // The samples cover the edges of a count: zero, one digit, the largest two-digit
            // number, the first with three digits, and a negative one.
            for (int number : { 0, 7, 99, 100, -3 }) {
                auto *sample = new ExamEvaluateNumberLabel(window);
                sample->setNumber(number);
                row->addWidget(sample);
            }
            row->addStretch();
            layout->addLayout(row);
            // Each click adds one to the badge's current number, so the same limits can be reached
            // step by step.
            QObject::connect(evaluations, &QPushButton::clicked, badge,
                             [badge] { badge->setNumber(badge->number() + 1); });

            // resolved() puts the paper's path onto the local server's base address, so it matches
            // the path the handler was set for. The window owns the downloader, and closing it
            // deletes the downloader as well.
            auto *downloader
                    = new ExamDownloader(host.server()
                                                 ->baseUrl()
                                                 .resolved(QUrl(QStringLiteral("/exam/paper.pdf")))
                                                 .toString(),
                                         target, 2, window);
            const QPointer<DemoHost> guard(&host);
            // The target path is captured by value because this entry has long returned when the
            // download ends. The label needs no guard: the window is both its parent and the
            // context of the connection.
            QObject::connect(downloader, &ExamDownloader::finished, window, [state, target, guard] {
                state->setText(QStringLiteral("Saved to %1").arg(target));
                if (guard)
                    guard->log(QStringLiteral("exam paper saved after retries"));
            });
            // Replaces the "Downloading..." text with the code and message, so a failed download
            // does not look like one still running.
            QObject::connect(downloader, &ExamDownloader::error, window,
                             [state](int code, const QString &text) {
                                 state->setText(
                                         QStringLiteral("Failed (%1): %2").arg(code).arg(text));
                             });
            // Started once both outcomes are connected, so neither can be missed even if it were
            // reported at once.
            downloader->startDownload();
            window->resize(420, 160);
            window->show();
        });
