#include "demohost.h"

#include "orvexternalmediamanager.h"
#include "videoframeextractor.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <memory>

namespace {

// Two recorded segments joined into one draft, with the draft's cover (its
// first frame) and a frame of its second half to show the join.
class MergedDraftWindow : public QWidget
{
public:
    explicit MergedDraftWindow(DemoHost &host)
        : m_host(&host)
        , m_status(new QLabel(this))
        , m_cover(new QLabel(this))
        , m_later(new QLabel(this))
        , m_extractor(new QtAV::VideoFrameExtractor(this))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Merged draft"));
        auto *frames = new QHBoxLayout;
        for (QLabel *label : { m_cover, m_later }) {
            label->setFixedSize(320, 240);
            label->setAlignment(Qt::AlignCenter);
            label->setStyleSheet(QStringLiteral("background: #202020; color: #d0d0d0;"));
            frames->addWidget(label);
        }
        m_cover->setText(QStringLiteral("cover"));
        m_later->setText(QStringLiteral("at 1.5 s"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_status);
        layout->addLayout(frames);

        m_extractor->setAutoExtract(false);
        connect(m_extractor, &QtAV::VideoFrameExtractor::frameExtracted, this,
                &MergedDraftWindow::showFrame);
        connect(m_extractor, &QtAV::VideoFrameExtractor::error, this,
                [this] { m_status->setText(QStringLiteral("No frame could be extracted.")); });
        auto *media = OrvExternalMediaManager::instance();
        connect(media, &OrvExternalMediaManager::mergeVideoFilesFinish, this,
                &MergedDraftWindow::onMerged);
        connect(media, &OrvExternalMediaManager::mergeVideoFilesError, this, [this](int errorNo) {
            m_status->setText(QStringLiteral("Merging failed (error %1).").arg(errorNo));
            log(m_status->text());
        });
    }

    void start()
    {
        const QDir clips(QStringLiteral(ORV_DEMO_MEDIA_DIR));
        std::vector<QString> segments;
        for (const QString &name : { QStringLiteral("red.mp4"), QStringLiteral("blue.mp4") }) {
            const QString segment = m_dir.filePath(name);
            if (!QFile::copy(clips.filePath(name), segment)) {
                m_status->setText(
                        QStringLiteral("The sample clips are missing from %1.").arg(clips.path()));
                return;
            }
            segments.push_back(segment);
        }
        m_draft = m_dir.filePath(QStringLiteral("draft.mp4"));
        m_status->setText(QStringLiteral("Merging two segments..."));
        OrvExternalMediaManager::instance()->mergeVideoFiles(segments, m_draft);
    }

private:
    void onMerged(const QString &file)
    {
        if (file != m_draft)
            return;
        m_status->setText(QStringLiteral("Merged into %1").arg(QDir::toNativeSeparators(file)));
        log(m_status->text());
        m_extractor->setSource(file);
        for (qint64 position : { 0, 1500 }) {
            m_extractor->setPosition(position);
            m_extractor->extract();
        }
    }

    void showFrame(const QtAV::VideoFrame &frame)
    {
        const QImage image = frame.toImage(QImage::Format_ARGB32, frame.size(),
                                           QRectF(QPointF(0, 0), frame.size()));
        // Frames come in the order asked: the cover first.
        QLabel *target = m_framesShown++ == 0 ? m_cover : m_later;
        target->setPixmap(QPixmap::fromImage(image.scaled(target->size(), Qt::KeepAspectRatio)));
        log(QStringLiteral("frame at %1 s, %2x%3")
                    .arg(frame.timestamp())
                    .arg(frame.width())
                    .arg(frame.height()));
    }

    void log(const QString &line)
    {
        if (m_host)
            m_host->log(line);
    }

    QPointer<DemoHost> m_host;
    QTemporaryDir m_dir;
    QString m_draft;
    int m_framesShown = 0;
    QLabel *m_status;
    QLabel *m_cover;
    QLabel *m_later;
    QtAV::VideoFrameExtractor *m_extractor;
};

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Media"), QStringLiteral("Merge two clips into a draft"),
               [](DemoHost &host) {
                   auto *window = new MergedDraftWindow(host);
                   window->show();
                   window->start();
               });
