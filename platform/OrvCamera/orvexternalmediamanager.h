#pragma once

#include "orvmediaerror.h"

#include <QImage>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

class OrvJobQueue;
class OrvVideoReader;

// The camera library's video tool service: joins recorded segments, cuts
// and clips videos, and reads one open video a frame at a time. The work
// runs on worker threads of its own; every result is signalled on the
// thread that created the service (the GUI thread), in the order of the
// calls of its kind (file work and frame reads each keep their own order).
// Times are in seconds.
class OrvExternalMediaManager : public QObject
{
    Q_OBJECT
public:
    // Created on first use on the GUI thread; lives until the application
    // object is destroyed.
    static OrvExternalMediaManager *instance();

    // Joins the files by stream copy into dstFile (mergeVideoFilesFinish or
    // mergeVideoFilesError). The sources are left as they are.
    void mergeVideoFiles(const std::vector<QString> &files, const QString &dstFile);

    // The video that seekVideo and getFrameImage work on.
    bool openVideo(const QString &file);
    void closeVideo();
    // 0 and 0 when no video is open.
    void getVideoImageSize(int &width, int &height);
    double getVideoDuration();
    void seekVideo(double position);
    // The frame that follows the last one read (or the seek position), and
    // the frame shown at a position; both answer with getFrameImageFinished.
    void getFrameImage();
    void getFrameImage(double position);

    // Cuts file at position into firstFile and secondFile.
    void splitVideoFile(const QString &file, double position, const QString &firstFile,
                        const QString &secondFile);
    // Keeps start..end of file in dstFile.
    void clampVideoFile(const QString &file, double start, double end, const QString &dstFile);
    // Keeps the stretches of file, in the order given, one after the other in dstFile.
    void clipGroupVideoFile(const QString &file, const QVector<QPair<double, double>> &ranges,
                            const QString &dstFile);
    // Stops every clip group asked for so far, also one whose result has not
    // been reported yet: clipGroupFrameFileError with isBreaded true.
    void breakClipGroupVideoFile();

Q_SIGNALS:
    void mergeVideoFilesFinish(const QString &dstFile);
    void mergeVideoFilesError(int errorNo);
    // With the source file, once both parts are written.
    void splitVideoFileFinish(const QString &file);
    void clampVideoFileFinish(const QString &dstFile);
    void clipGroupFrameFinished(const QString &dstFile);
    void clipGroupFrameFileError(const QString &dstFile, bool isBreaded);
    // Percent done of the running clip group.
    void clipGroupVideoProceValue(int value);
    // The image (null when there is no frame there), the position asked
    // for and the position of the frame found (-1 when none).
    void getFrameImageFinished(QImage image, double srcFrame, double frame);
    // A split or clamp that failed, with the file it was writing.
    void videoFileError(const QString &dstFile, int errorNo);

private:
    OrvExternalMediaManager();
    ~OrvExternalMediaManager() override;
    static void destroyInstance();

    void readFrame(bool seek, double position);
    bool keepGoing() const;

    static OrvExternalMediaManager *m_instance;
    std::shared_ptr<OrvVideoReader> m_video;
    QSize m_videoSize { 0, 0 };
    double m_videoDuration = 0;
    // Bumped by breakClipGroupVideoFile; a clip group asked for under an
    // older value stops.
    std::atomic<int> m_clipGeneration { 0 };
    std::atomic<bool> m_stopping { false };
    // Stopped first thing in the destructor, so no job outlives what it uses.
    std::unique_ptr<OrvJobQueue> m_fileJobs;
    std::unique_ptr<OrvJobQueue> m_frameJobs;
};
