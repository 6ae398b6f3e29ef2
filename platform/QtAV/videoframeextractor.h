#pragma once

#include "videoframe.h"

#include <QObject>
#include <QString>

#include <memory>

class OrvJobQueue;

namespace QtAV {

// Grabs single frames of a video file. Decoding runs on a worker thread;
// each extraction answers, on the extractor's thread and in the order
// asked, with frameExtracted or error.
class VideoFrameExtractor : public QObject
{
    Q_OBJECT
public:
    explicit VideoFrameExtractor(QObject *parent = nullptr);
    ~VideoFrameExtractor() override;

    void setSource(const QString &source);
    QString source() const { return m_source; }
    // Milliseconds from the start of the video.
    void setPosition(qint64 position);
    qint64 position() const { return m_position; }
    // When on (the default), each change of source or position extracts.
    void setAutoExtract(bool autoExtract);
    bool autoExtract() const { return m_autoExtract; }

public Q_SLOTS:
    // The frame shown at the position.
    void extract();

Q_SIGNALS:
    void frameExtracted(const QtAV::VideoFrame &frame);
    // The source cannot be read or has no frame at the position.
    void error();

private:
    QString m_source;
    qint64 m_position = 0;
    bool m_autoExtract = true;
    // Stopped first thing in the destructor, so no extraction outlives the extractor.
    std::unique_ptr<OrvJobQueue> m_jobs;
};

} // namespace QtAV
