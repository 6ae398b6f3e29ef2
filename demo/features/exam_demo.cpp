#include "demohost.h"

#include "exam/examuploadobject.h"

#include "localhttpserver.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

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
    painter.end();
    const QString path = QDir(folder).filePath(QStringLiteral("answer-%1.png").arg(number));
    image.save(path);
    return path;
}

// The school's exam file service: every upload is stored, a little later,
// at an address named after the file; "answer-3.png" is refused once.
void serveUploads(LocalHttpServer *server)
{
    auto refused = std::make_shared<bool>(false);
    server->setHandler(
            QStringLiteral("/nas/api/exam/uploadFile"), [refused](const RecordedRequest &request) {
                const bool third = request.body.contains("answer-3.png");
                QJsonObject json;
                if (third && !*refused) {
                    *refused = true;
                    json = LocalHttpServer::errorReply(30001, QStringLiteral("busy"));
                } else {
                    const QByteArray marker = "filename=\"";
                    const int start = request.body.indexOf(marker) + marker.size();
                    const QString name = QString::fromUtf8(
                            request.body.mid(start, request.body.indexOf('"', start) - start));
                    json = LocalHttpServer::okReply(
                            { { QStringLiteral("imageUrl"),
                                QStringLiteral("https://files.school.test/exam/") + name } });
                }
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
            for (int i = 0; i < colours.size(); ++i) {
                ImageInfo info;
                info.address = makeAnswerImage(folder, i + 1, colours[i]);
                info.status = 1;
                info.index = i;
                info.key = QStringLiteral("img-%1").arg(i + 1);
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
            const auto show = [state, text](const QJsonObject &commit) {
                state->setText(commit.value(QStringLiteral("longTerm")).toBool()
                                       ? QStringLiteral("Uploading or failed images left")
                                       : QStringLiteral("Every image is on the server"));
                text->setPlainText(commitText(commit));
            };
            show(registry->getCommitExamEditImgsInfo());
            QObject::connect(registry, &ExamUploadObject::signalCommitExamEditImgsInfo, window,
                             show);
            QObject::connect(retry, &QPushButton::clicked, window, [registry] {
                registry->examFailEditImgsReloadUpload(
                        QStringLiteral(R"({"examId": 4711, "questionId": 1})"), QString());
            });
            const QPointer<DemoHost> guard(&host);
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
            registry->setSendToWeb(true);
            registry->startUpload();
        });
