/*
 * Merges two sample clips through the shared ImSignalObject hub and shows the outcome in a small
 * window. start() copies the clips into the window's temporary folder, gives the hub the lecture's
 * details and asks for the merge. The hub's saveDraft signal leads to onSaveDraft, which shows the
 * cover and requests one more frame; that frame comes back to onLaterFrame, which closes the video
 * again. The draft path and a waiting flag decide which hub signals belong to this window.
 */
#include "demohost.h"

#include "hub/imsignalobject.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <utility>

namespace {

// A recording of two segments that ends with the classroom: the hub joins
// them, deletes the segments and saves a draft whose cover is the joined
// video's first frame. A frame of the second half shows the join.
class MergedDraftWindow : public QWidget
{
public:
    // Only builds the window and connects it. start() is separate, so the hub's signals are
    // already connected when the merge is requested.
    explicit MergedDraftWindow(DemoHost &host)
        : m_host(&host)
        , m_status(new QLabel(this))
        , m_cover(new QLabel(this))
        , m_later(new QLabel(this))
    {
        // The window is created with new and has no parent, so closing it is what frees it.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Micro-lecture draft"));
        auto *frames = new QHBoxLayout;
        for (QLabel *label : { m_cover, m_later }) {
            label->setFixedSize(320, 240);
            label->setAlignment(Qt::AlignCenter);
            label->setStyleSheet(QStringLiteral("background: #202020; color: #d0d0d0;"));
            frames->addWidget(label);
        }
        m_cover->setText(QStringLiteral("cover"));
        m_later->setText(QStringLiteral("at 1.5 s"));
        m_status->setWordWrap(true);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_status);
        layout->addLayout(frames);

        // The hub is one object for the whole program. With the window as receiver, these
        // connections end when the window is destroyed.
        ImSignalObject *hub = ImSignalObject::instance();
        connect(hub, &ImSignalObject::saveDraft, this, &MergedDraftWindow::onSaveDraft);
        connect(hub, &ImSignalObject::signalMergeVideoError, this, [this](int errorNo) {
            m_status->setText(QStringLiteral("Merging failed (error %1).").arg(errorNo));
            log(m_status->text());
        });
        connect(hub, &ImSignalObject::getFrameImageFinished, this,
                &MergedDraftWindow::onLaterFrame);
    }

    void start()
    {
        const QDir clips(QStringLiteral(ORV_DEMO_MEDIA_DIR));
        std::vector<QString> segments;
        // The merge works on copies because the segments get deleted; the sample clips themselves
        // must stay for the next run.
        for (const QString &name : { QStringLiteral("red.mp4"), QStringLiteral("blue.mp4") }) {
            const QString segment = m_dir.filePath(name);
            // QFile::copy fails when the source is missing and also when the target exists. Either
            // way nothing has been handed to the hub yet.
            if (!QFile::copy(clips.filePath(name), segment)) {
                m_status->setText(
                        QStringLiteral("The sample clips are missing from %1.").arg(clips.path()));
                return;
            }
            segments.push_back(segment);
        }
        m_draft = m_dir.filePath(QStringLiteral("draft.mp4"));
        m_status->setText(QStringLiteral("Merging two segments into a draft..."));

        // The lecture's details and the closed classroom are set before the merge is requested, so
        // they are in place whenever it finishes.
        ImSignalObject *hub = ImSignalObject::instance();
        hub->setMicrolectureCache(1, 1, QStringLiteral("Sample lectures"), QString(),
                                  m_dir.filePath(QStringLiteral("board.ksb")), 0, segments);
        hub->setIsCloseClassroom(true);
        hub->mergeVideoFiles(segments, m_draft);
    }

private:
    void onSaveDraft(int id, int duration, int collectionId, const QString &collectionName,
                     const QString &draftName, const QString &videoPath, const QString &ksbFilePath,
                     const QImage &coverImg)
    {
        // Drafts with another path come from other work on the shared hub and are left alone.
        Q_UNUSED(id)
        Q_UNUSED(collectionId)
        Q_UNUSED(ksbFilePath)
        if (videoPath != m_draft)
            return;
        // Looks at the disk itself: the note is added only when both copies are gone, so one
        // remaining segment suppresses it.
        const bool segmentsGone = !QFile::exists(m_dir.filePath(QStringLiteral("red.mp4")))
                && !QFile::exists(m_dir.filePath(QStringLiteral("blue.mp4")));
        m_status->setText(
                QStringLiteral("Draft \"%1\" in %2, %3 s%4")
                        .arg(draftName, collectionName)
                        .arg(duration)
                        .arg(segmentsGone ? QStringLiteral(", segments deleted") : QString()));
        log(m_status->text());
        showImage(m_cover, coverImg);
        if (ImSignalObject::instance()->openVideo(videoPath)) {
            // Set before the request, so that a frame delivered during the call itself is accepted
            // as well.
            m_waitingForLater = true;
            ImSignalObject::instance()->getFrameImage(1.5);
        }
    }

    void onLaterFrame(const QImage &image, double srcFrame, double frame)
    {
        // Takes one frame per request. The exchange clears the flag while reading it, so frames
        // requested by others, or a second signal, are ignored.
        Q_UNUSED(srcFrame)
        if (!std::exchange(m_waitingForLater, false))
            return;
        // Pairs with the openVideo call in onSaveDraft.
        ImSignalObject::instance()->closeVideo();
        showImage(m_later, image);
        log(QStringLiteral("frame at %1 s, %2x%3")
                    .arg(frame)
                    .arg(image.width())
                    .arg(image.height()));
    }

    void showImage(QLabel *target, const QImage &image)
    {
        // A null image has nothing to scale, so the label shows a text instead.
        if (image.isNull()) {
            target->setText(QStringLiteral("no frame"));
            return;
        }
        // The label has a fixed size of 320 by 240; a 640x360 frame becomes 320x180 and is centred
        // in it.
        target->setPixmap(QPixmap::fromImage(image.scaled(target->size(), Qt::KeepAspectRatio)));
    }

    void log(const QString &line)
    {
        if (m_host)
            m_host->log(line);
    }

    QPointer<DemoHost> m_host;
    // Removes its folder when the window is destroyed, and with it the merged draft.
    QTemporaryDir m_dir;
    QString m_draft;
    // True only between the request for the later frame and its arrival.
    bool m_waitingForLater = false;
    QLabel *m_status;
    QLabel *m_cover;
    QLabel *m_later;
};

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Media"), QStringLiteral("Merge two clips into a draft"),
               [](DemoHost &host) {
                   auto *window = new MergedDraftWindow(host);
                   window->show();
                   window->start();
               });
