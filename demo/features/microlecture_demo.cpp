/*
 * Opens MicrolecturePreviewWidget on a sample clip and logs what its buttons report. Three entries
 * share openPreview and differ only in the look and the clip, one of them using a file that cannot
 * be played. The widget's signals are handled by lambdas that live as long as the window does.
 */
#include "demohost.h"

#include "microlecture/microlecturepreviewwidget.h"

#include <QDir>
#include <QPointer>

namespace {

// The window as the client opens it after a recording: the video, and
// what the client hears back from the buttons.
void openPreview(DemoHost &host, bool dark, const QString &clip)
{
    // Nothing here keeps the window beyond this function except the connections below, and they
    // hold only a guarded pointer.
    auto *window = new MicrolecturePreviewWidget(dark);
    const QPointer<DemoHost> log(&host);
    const QPointer<MicrolecturePreviewWidget> guard(window);
    // Copied into each handler. The host may go before the preview does, and the line is then
    // dropped.
    const auto say = [log](const QString &line) {
        if (log)
            log->log(QStringLiteral("micro-lecture: %1").arg(line));
    };
    // The cover and the duration are read first, while the player still has the video; only then
    // is the player released and the window closed.
    QObject::connect(window, &MicrolecturePreviewWidget::completeRecord, window, [guard, say] {
        const QImage cover = guard->getFirstFramImage();
        say(QStringLiteral("finished: %1 s, cover %2x%3")
                    .arg(guard->getDuration())
                    .arg(cover.width())
                    .arg(cover.height()));
        guard->releasePlayer();
        guard->close();
    });
    // Only logs; unlike the other two handlers it leaves the window open.
    QObject::connect(window, &MicrolecturePreviewWidget::continueRecording, window,
                     [say] { say(QStringLiteral("record more")); });
    QObject::connect(window, &MicrolecturePreviewWidget::closeBtnClicked, window, [guard, say] {
        say(QStringLiteral("closed"));
        guard->close();
    });
    window->show();
    // The clip is handed over after the window is shown.
    window->setMicrolectureInfo(1, 6, 7, QStringLiteral("Fractions"),
                                QDir(QStringLiteral(ORV_DEMO_MEDIA_DIR)).filePath(clip), QString(),
                                true);
}

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Micro-lecture"), QStringLiteral("Preview a micro-lecture"),
               [](DemoHost &host) { openPreview(host, false, QStringLiteral("lecture.mp4")); });

ORV_DEMO_ENTRY(QStringLiteral("Micro-lecture"),
               QStringLiteral("Preview in the classroom's dark look"),
               [](DemoHost &host) { openPreview(host, true, QStringLiteral("lecture.mp4")); });

ORV_DEMO_ENTRY(QStringLiteral("Micro-lecture"), QStringLiteral("A recording that cannot be played"),
               [](DemoHost &host) { openPreview(host, false, QStringLiteral("corrupt.mp4")); });
