/*
 * Turns a source and a position into a decoded frame through a job queue. The setters ignore
 * unchanged values and otherwise call extract when automatic extraction is on; extract posts a job
 * that opens its own reader, seeks, reads one frame and delivers the answer as a signal.
 */
#include "videoframeextractor.h"

#include "orvjobqueue.h"
#include "orvvideoreader.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcExtractor, "orv.qtav")

namespace QtAV {

VideoFrameExtractor::VideoFrameExtractor(QObject *parent)
    : QObject(parent)
    , m_jobs(std::make_unique<OrvJobQueue>(QStringLiteral("orv-extractor")))
{
    // Queued connections can carry a VideoFrame only once its type is registered.
    qRegisterMetaType<QtAV::VideoFrame>();
}

VideoFrameExtractor::~VideoFrameExtractor()
{
    m_jobs->stop();
}

void VideoFrameExtractor::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    if (m_autoExtract)
        extract();
}

void VideoFrameExtractor::setPosition(qint64 position)
{
    if (position == m_position)
        return;
    m_position = position;
    if (m_autoExtract)
        extract();
}

void VideoFrameExtractor::setAutoExtract(bool autoExtract)
{
    m_autoExtract = autoExtract;
}

void VideoFrameExtractor::extract()
{
    // Copied here because the setters may change the members before the job runs.
    const QString source = m_source;
    const qint64 position = m_position;
    m_jobs->post([this, source, position] {
        OrvVideoReader reader;
        QImage image;
        double timestamp = 0;
        // The first failing step ends the chain. Dividing by 1000.0 keeps fractions: 1500 ms seeks
        // to 1.5 s.
        const bool ok = reader.open(source) && reader.seek(position / 1000.0)
                && reader.readFrame(&image, &timestamp);
        if (!ok)
            qCWarning(lcExtractor)
                    << "no frame of" << source << "at" << position << "ms:" << reader.errorString();
        const VideoFrame frame(image, timestamp);
        m_jobs->deliver(this, [this, ok, frame] {
            if (ok)
                Q_EMIT frameExtracted(frame);
            else
                Q_EMIT error();
        });
    });
}

} // namespace QtAV
