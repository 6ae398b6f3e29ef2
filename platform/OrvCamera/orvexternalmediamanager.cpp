/*
 * Joins, cuts and clips video files and reads single frames on two job queues, so a long file job
 * does not hold up frame reads. A call copies its arguments into a job, the job runs the remuxer
 * or the reader, and deliver() brings the result back to be signalled. The open video is a shared
 * reader that queued frame jobs hold on to by themselves. Running remuxes learn through their
 * progress callback that they should stop, from m_stopping at shutdown or from a changed
 * m_clipGeneration for clip groups.
 */
#include "orvexternalmediamanager.h"

#include "orvjobqueue.h"
#include "orvremuxer.h"
#include "orvvideoreader.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>

#include <cmath>

// Defines the category that the player declares as well, so both log under this name.
Q_LOGGING_CATEGORY(lcMedia, "orv.camera")

OrvExternalMediaManager *OrvExternalMediaManager::m_instance = nullptr;

OrvExternalMediaManager *OrvExternalMediaManager::instance()
{
    if (!m_instance) {
        m_instance = new OrvExternalMediaManager;
        // Qt calls this when the application object is destroyed, which ends the queues at that
        // point and not during static destruction.
        qAddPostRoutine(&OrvExternalMediaManager::destroyInstance);
    }
    return m_instance;
}

void OrvExternalMediaManager::destroyInstance()
{
    delete m_instance;
    // Lets a later instance() call build a new service and register the routine again.
    m_instance = nullptr;
}

OrvExternalMediaManager::OrvExternalMediaManager()
    : m_fileJobs(std::make_unique<OrvJobQueue>(QStringLiteral("orv-media-file")))
    , m_frameJobs(std::make_unique<OrvJobQueue>(QStringLiteral("orv-media-frame")))
{
    qRegisterMetaType<QImage>();
}

OrvExternalMediaManager::~OrvExternalMediaManager()
{
    // Set before the queues stop, so a running remux ends at its next progress call and not at the
    // end of a long file.
    m_stopping = true;
    // Frame jobs send their answers through m_fileJobs, so they have to end first.
    m_frameJobs->stop();
    m_fileJobs->stop();
}

bool OrvExternalMediaManager::keepGoing() const
{
    return !m_stopping;
}

void OrvExternalMediaManager::mergeVideoFiles(const std::vector<QString> &files,
                                              const QString &dstFile)
{
    std::vector<OrvRemuxer::Stretch> stretches;
    for (const QString &file : files)
        stretches.push_back({ file, 0, -1 });
    m_fileJobs->post([this, stretches, dstFile] {
        const OrvRemuxer::Result result
                = OrvRemuxer::remux(stretches, dstFile, [this](double) { return keepGoing(); });
        m_fileJobs->deliver(this, [this, result, dstFile] {
            if (result.ok()) {
                Q_EMIT mergeVideoFilesFinish(dstFile);
            } else {
                qCWarning(lcMedia) << "merge into" << dstFile << "failed:" << result.message;
                Q_EMIT mergeVideoFilesError(result.error);
            }
        });
    });
}

bool OrvExternalMediaManager::openVideo(const QString &file)
{
    // Opened on the calling thread and kept local until it succeeds, so a failure leaves the video
    // opened before in place.
    auto reader = std::make_shared<OrvVideoReader>();
    if (!reader->open(file) || !reader->hasVideo()) {
        qCWarning(lcMedia) << "cannot open" << file << reader->errorString();
        return false;
    }
    m_video = reader;
    m_videoSize = reader->frameSize();
    m_videoDuration = reader->duration();
    return true;
}

void OrvExternalMediaManager::closeVideo()
{
    // A frame read already queued keeps the reader alive until it is done.
    m_video.reset();
    m_videoSize = QSize(0, 0);
    m_videoDuration = 0;
}

void OrvExternalMediaManager::getVideoImageSize(int &width, int &height)
{
    width = m_videoSize.width();
    height = m_videoSize.height();
}

double OrvExternalMediaManager::getVideoDuration()
{
    return m_videoDuration;
}

void OrvExternalMediaManager::seekVideo(double position)
{
    // The job holds this copy and not m_video, which closeVideo() may reset meanwhile.
    std::shared_ptr<OrvVideoReader> reader = m_video;
    if (!reader)
        return;
    // Shares the queue with the frame reads, so a getFrameImage() called after this reads from the
    // new place.
    m_frameJobs->post([reader, position] { reader->seek(position); });
}

void OrvExternalMediaManager::getFrameImage()
{
    // The -1 comes back as the position asked for if the read fails.
    readFrame(false, -1);
}

void OrvExternalMediaManager::getFrameImage(double position)
{
    readFrame(true, position);
}

void OrvExternalMediaManager::readFrame(bool seek, double position)
{
    std::shared_ptr<OrvVideoReader> reader = m_video;
    auto answer = [this](const QImage &image, double asked, double found) {
        m_fileJobs->deliver(this, [this, image, asked, found] {
            Q_EMIT getFrameImageFinished(image, asked, found);
        });
    };
    if (!reader) {
        // Without an open video the caller still gets an answer, with a null image and -1 as the
        // position found.
        answer(QImage(), position, -1);
        return;
    }
    m_frameJobs->post([reader, seek, position, answer] {
        QImage image;
        double found = -1;
        // A failed seek skips the read. Asking for 2.0 and finding a frame at 1.96 signals 2.0 and
        // 1.96; reading on without a seek signals the found position twice.
        if ((!seek || reader->seek(position)) && reader->readFrame(&image, &found))
            answer(image, seek ? position : found, found);
        else
            answer(QImage(), position, -1);
    });
}

void OrvExternalMediaManager::splitVideoFile(const QString &file, double position,
                                             const QString &firstFile, const QString &secondFile)
{
    m_fileJobs->post([this, file, position, firstFile, secondFile] {
        auto going = [this](double) { return keepGoing(); };
        // Splitting at 12.5 writes 0 to 12.5 here and 12.5 to the end below.
        OrvRemuxer::Result result = OrvRemuxer::remux({ { file, 0, position } }, firstFile, going);
        QString failed = firstFile;
        if (result.ok()) {
            result = OrvRemuxer::remux({ { file, position, -1 } }, secondFile, going);
            // Names the part being written, so videoFileError() reports the right file. If the
            // second part fails, the first stays on disk.
            failed = secondFile;
        }
        m_fileJobs->deliver(this, [this, result, file, failed] {
            if (result.ok()) {
                Q_EMIT splitVideoFileFinish(file);
            } else {
                qCWarning(lcMedia) << "split of" << file << "failed:" << result.message;
                Q_EMIT videoFileError(failed, result.error);
            }
        });
    });
}

void OrvExternalMediaManager::clampVideoFile(const QString &file, double start, double end,
                                             const QString &dstFile)
{
    m_fileJobs->post([this, file, start, end, dstFile] {
        // A clamp is a remux of a single stretch; the progress value is ignored and the callback
        // just asks whether to go on.
        const OrvRemuxer::Result result = OrvRemuxer::remux({ { file, start, end } }, dstFile,
                                                            [this](double) { return keepGoing(); });
        m_fileJobs->deliver(this, [this, result, dstFile] {
            if (result.ok()) {
                Q_EMIT clampVideoFileFinish(dstFile);
            } else {
                qCWarning(lcMedia) << "clamp into" << dstFile << "failed:" << result.message;
                Q_EMIT videoFileError(dstFile, result.error);
            }
        });
    });
}

void OrvExternalMediaManager::clipGroupVideoFile(const QString &file,
                                                 const QVector<QPair<double, double>> &ranges,
                                                 const QString &dstFile)
{
    // Read at the time of the call and not inside the job, so a break that comes while the job
    // still waits in the queue reaches it too.
    const int generation = m_clipGeneration;
    m_fileJobs->post([this, file, ranges, dstFile, generation] {
        std::vector<OrvRemuxer::Stretch> stretches;
        for (const auto &range : ranges)
            stretches.push_back({ file, range.first, range.second });
        // Starts below 0 so that 0 percent is reported as well.
        int lastPercent = -1;
        const OrvRemuxer::Result result = OrvRemuxer::remux(
                stretches, dstFile, [this, generation, &lastPercent](double fraction) {
                    const int percent = int(std::floor(fraction * 100));
                    // Progress comes in finer steps than whole percents: 0.421 and 0.428 both give
                    // 42 and send one signal.
                    if (percent != lastPercent) {
                        lastPercent = percent;
                        m_fileJobs->deliver(this, [this, percent] {
                            Q_EMIT clipGroupVideoProceValue(percent);
                        });
                    }
                    // Returning false makes the remux stop, either at shutdown or once a break has
                    // moved the generation on.
                    return keepGoing() && m_clipGeneration == generation;
                });
        m_fileJobs->deliver(this, [this, result, dstFile, generation] {
            // A break stops every clip group asked for before it, also one
            // that got to its end before the break came, while its result
            // was still on the way.
            const bool broken = result.error == OrvMediaCancelled || m_clipGeneration != generation;
            // Asked for at generation 3 and finished, but the value is 4 by now: the complete file
            // is removed and reported as broken off.
            if (result.ok() && broken) {
                QFile::remove(dstFile);
                qCInfo(lcMedia) << "clip group into" << dstFile << "broken off";
                Q_EMIT clipGroupFrameFileError(dstFile, true);
            } else if (result.ok()) {
                Q_EMIT clipGroupFrameFinished(dstFile);
            } else {
                qCWarning(lcMedia) << "clip group into" << dstFile << "failed:" << result.message;
                // The flag separates a break from a real failure, such as a source that cannot be
                // read, which reports false unless a break came too.
                Q_EMIT clipGroupFrameFileError(dstFile, broken);
            }
        });
    });
}

void OrvExternalMediaManager::breakClipGroupVideoFile()
{
    // Clip groups asked for from here on take the new value and run normally; merges, splits and
    // clamps do not look at it.
    ++m_clipGeneration;
}
