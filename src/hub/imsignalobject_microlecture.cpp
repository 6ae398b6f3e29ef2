/*
 * Merges recorded video segments, takes a cover frame and sends the result out as a microlecture
 * draft, and passes video editing calls on to the external media manager. A finished merge is
 * either announced or, when the classroom is closing, loaded into a draft player. Once loaded, the
 * player triggers a frame extraction, and a frame, an extraction failure or a player error ends
 * the draft through saveDraftAndReleasePlayer. Pending merges and extraction owners are queued so
 * that late answers are matched to the right work. connectMediaManager must run before merge
 * results can arrive.
 */
#include "hub/imsignalobject.h"

#include "hub/hublogging.h"
#include "hub/textbyid.h"

#include "coreengine.h"
#include "orvavplayer.h"
#include "orvexternalmediamanager.h"
#include "orvutilsfiles.h"
#include "videoframeextractor.h"

#include <QDateTime>

#include <algorithm>

// Call this once per hub: the connections are not made unique, so a second call would deliver each
// result twice. Merge results go to handlers here, which also settle m_pendingMerges.
void ImSignalObject::connectMediaManager()
{
    auto *media = OrvExternalMediaManager::instance();
    connect(media, &OrvExternalMediaManager::mergeVideoFilesError, this,
            &ImSignalObject::onMergeVideoFilesError);
    connect(media, &OrvExternalMediaManager::mergeVideoFilesFinish, this,
            &ImSignalObject::onMergeVideoFilesFinish);
    connect(media, &OrvExternalMediaManager::splitVideoFileFinish, this,
            &ImSignalObject::splitVideoFileFinish);
    connect(media, &OrvExternalMediaManager::clampVideoFileFinish, this,
            &ImSignalObject::clampVideoFileFinish);
    connect(media, &OrvExternalMediaManager::clipGroupFrameFinished, this,
            &ImSignalObject::clipGroupVideoFileFinish);
    connect(media, &OrvExternalMediaManager::clipGroupFrameFileError, this,
            &ImSignalObject::clipGroupVideoFileError);
    connect(media, &OrvExternalMediaManager::clipGroupVideoProceValue, this,
            &ImSignalObject::clipGroupVideoFileProceValue);
    connect(media, &OrvExternalMediaManager::getFrameImageFinished, this,
            &ImSignalObject::getFrameImageFinished);
}

// These values are held until saveDraft sends them out. m_videoPath is replaced by setPlayerFile
// when a draft starts, so the path given here does not survive that.
void ImSignalObject::setMicrolectureCache(int id, int collectionId, const QString &collectionName,
                                          const QString &videoPath, const QString &ksbFilePath,
                                          int extraValue, const std::vector<QString> &segments)
{
    m_microlectureId = id;
    m_collectionId = collectionId;
    m_collectionName = collectionName;
    m_videoPath = videoPath;
    m_ksbFilePath = ksbFilePath;
    m_extraValue = extraValue;
    m_segments = segments;
}

// The id, the collection and the ksb path keep their values; only the segments, the extra value
// and the video path are reset.
void ImSignalObject::clearMicrolectureCache()
{
    m_segments.clear();
    m_extraValue = 0;
    m_videoPath.clear();
}

// A one-time switch: the next finished merge, or single segment, clears it and becomes a draft
// instead of being announced.
void ImSignalObject::setIsCloseClassroom(bool isCloseClassroom)
{
    m_isCloseClassroom = isCloseClassroom;
}

void ImSignalObject::mergeVideoFiles(const std::vector<QString> &segments,
                                     const QString &dstVideoFile)
{
    qCInfo(lcHub) << "mergeVideoFiles" << segments.size();
    // An empty list leaves the cached segments as they were and sends no signal.
    if (segments.empty())
        return;
    m_segments = segments;

    if (segments.size() >= 2) {
        // Each merge keeps its own segments: the cache may be replaced
        // before the service answers, and another recording's files must
        // never be deleted for this merge.
        m_pendingMerges.push_back({ dstVideoFile, segments });
        // The merge is recorded before the request goes out, so even an immediate answer finds its
        // entry.
        OrvExternalMediaManager::instance()->mergeVideoFiles(segments, dstVideoFile);
        return;
    }

    // A single segment needs no merge. It is itself the result, so it is not deleted and
    // dstVideoFile stays unused.
    const QString only = segments.front();
    if (m_isCloseClassroom) {
        m_isCloseClassroom = false;
        setPlayerFile(only);
    } else {
        Q_EMIT signalMergeVideoFileFinish(only);
    }
}

void ImSignalObject::onMergeVideoFilesFinish(const QString &dstVideoFile)
{
    // Matching is by destination path. If two merges share one, the older entry is settled first.
    const auto merge = std::find_if(m_pendingMerges.begin(), m_pendingMerges.end(),
                                    [&dstVideoFile](const PendingMerge &pending) {
                                        return pending.dstVideoFile == dstVideoFile;
                                    });
    if (merge != m_pendingMerges.end()) {
        // The segments are moved out before erase destroys the entry that holds them.
        const std::vector<QString> segments = std::move(merge->segments);
        m_pendingMerges.erase(merge);
        if (!OrvUtils::deleteFiles(segments))
            qCWarning(lcHub) << "some segments of" << dstVideoFile << "could not be deleted";
    } else {
        qCInfo(lcHub) << "merge into" << dstVideoFile
                      << "was not asked for here; no segment deleted";
    }

    if (m_isCloseClassroom) {
        // Cleared before the draft starts, so a later merge is announced normally.
        m_isCloseClassroom = false;
        setPlayerFile(dstVideoFile);
    } else {
        Q_EMIT signalMergeVideoFileFinish(dstVideoFile);
    }
}

void ImSignalObject::onMergeVideoFilesError(int errorNo)
{
    qCInfo(lcHub) << "onMergeVideoFilesError" << errorNo;
    // The error names no file; answers come in the order asked, so it is
    // the oldest merge's. Its segments stay for the user to recover.
    if (!m_pendingMerges.empty())
        m_pendingMerges.pop_front();
    Q_EMIT signalMergeVideoError(errorNo);
}

void ImSignalObject::setPlayerFile(const QString &path)
{
    // The player is created once per draft; saveDraftAndReleasePlayer sets it back to null, so the
    // next draft gets a fresh one with its own connections.
    if (!m_player) {
        auto *player = new OrvAVPlayer(this, QVariantMap());
        m_player = player;
        connect(player, &OrvAVPlayer::loaded, this, &ImSignalObject::onLoaded);
        connect(player, &OrvAVPlayer::error, this,
                [this, player](const ORVAVPlayerError &error) { onPlayerError(player, error); });
    }
    // The path must be set before loading, because getImageByPosition and saveDraft both read it
    // from here.
    m_videoPath = path;
    m_player->setFile(path);
    m_player->load();
}

void ImSignalObject::onLoaded()
{
    if (!m_player) {
        qCInfo(lcHub) << "onLoaded without a draft player";
        return;
    }
    // The volume goes to zero before playback starts, so the draft makes no sound.
    m_player->setVolume(0);
    m_player->play();
    getImageByPosition(0);
}

void ImSignalObject::getImageByPosition(qint64 position)
{
    if (!m_frameExtractor) {
        m_frameExtractor = new QtAV::VideoFrameExtractor(this);
        connect(m_frameExtractor, &QtAV::VideoFrameExtractor::frameExtracted, this,
                [this](const QtAV::VideoFrame &frame) {
                    onFrameExtracted(frame.toImage(QImage::Format_ARGB32, frame.size(),
                                                   QRectF(QPointF(0, 0), frame.size())));
                });
        // This connection is matched by name at run time, so onFrameExtractError must stay a slot
        // with this exact name; a rename would still compile but lose the failures.
        connect(m_frameExtractor, SIGNAL(error()), this, SLOT(onFrameExtractError()));
        // With automatic extraction off, setting the position does not extract by itself. Each
        // request then gives one extraction, matching the one owner queued for it.
        m_frameExtractor->setAutoExtract(false);
    }
    // Queued before extract() so that the answer finds its owner. Success and failure each take
    // one entry, which keeps the queue in step with the requests.
    m_extractionOwners.enqueue(m_player);
    m_frameExtractor->setSource(m_videoPath);
    m_frameExtractor->setPosition(position);
    m_frameExtractor->extract();
}

// Suppose player A fails while its frame is pending and player B starts. A's late frame takes A's
// entry, which is null or differs from B, and is dropped; B's frame then takes B's entry and is
// accepted. The entry must be removed even for a dropped frame, or later answers would be matched
// to the wrong player.
bool ImSignalObject::takeExtractionForCurrentPlayer()
{
    // A direct call of the public slots has no queued extraction; it
    // speaks for the draft in progress, if any.
    const QPointer<OrvAVPlayer> owner
            = m_extractionOwners.isEmpty() ? m_player : m_extractionOwners.dequeue();
    return m_player && owner == m_player;
}

void ImSignalObject::onFrameExtracted(const QImage &image)
{
    if (!takeExtractionForCurrentPlayer()) {
        qCInfo(lcHub) << "frame of a draft that has already ended, or of none, dropped";
        return;
    }
    onGetFirstFrameImage(image);
}

void ImSignalObject::onGetFirstFrameImage(const QImage &img)
{
    if (!m_player) {
        qCInfo(lcHub) << "cover frame without a draft in progress dropped";
        return;
    }
    m_coverImage = img;
    const QString name = draftName();
    qCInfo(lcHub).noquote() << "onGetFirstFrameImage:draftName:---" << name << m_microlectureId
                            << m_extraValue << m_ksbFilePath << m_videoPath;
    saveDraftAndReleasePlayer(img, name);
}

// A missing cover does not lose the recording: the draft is saved with a null image.
void ImSignalObject::onFrameExtractError()
{
    if (!takeExtractionForCurrentPlayer()) {
        qCInfo(lcHub) << "frame failure of a draft that has already ended, or of none, dropped";
        return;
    }
    qCInfo(lcHub) << "OrvAVPlayer extract frame failed.";
    saveDraftAndReleasePlayer(QImage(), draftName());
}

void ImSignalObject::onPlayerError(OrvAVPlayer *player, const ORVAVPlayerError &error)
{
    // Only the current player may end the draft. This also guarantees the non-null player that
    // saveDraftAndReleasePlayer needs.
    if (!m_player || m_player != player)
        return;
    const QString text
            = QStringLiteral("Error: %1, %2")
                      .arg(QString::number(error.error(), 10), error.ffmpegErrorString());
    qCWarning(lcHub).noquote() << text;
    saveDraftAndReleasePlayer(QImage(), draftName());
}

// Requires a current player, which its callers check first, since it is dereferenced without a
// test.
void ImSignalObject::saveDraftAndReleasePlayer(const QImage &cover, const QString &name)
{
    // The player is forgotten before saveDraft goes out, so a receiver that
    // starts the next draft at once gets a player of its own, and nothing
    // this player still reports can end another draft.
    OrvAVPlayer *player = m_player;
    m_player = nullptr;
    // The cast drops the fraction, so 12.9 becomes 12.
    const int duration = static_cast<int>(player->durationF());
    player->disconnect(this);
    // Deferred, because this can run inside the player's own error signal.
    player->deleteLater();

    Q_EMIT saveDraft(m_microlectureId, duration, m_collectionId, m_collectionName, name,
                     m_videoPath, m_ksbFilePath, cover);
}

// The time part has month, day, hour, minute and second but no year: 5 March, 14:07:09 gives
// 0305140709. Calls within the same second give the same name.
QString ImSignalObject::draftName() const
{
    auto *core = OrvEngine::CoreEngine::instance();
    return textById("ID_imsignalobject_SomeOneOfMicrolectures").arg(core->currentNickName())
            + core->currentDateTime().toString(QStringLiteral("MMddhhmmss"));
}

bool ImSignalObject::openVideo(const QString &file)
{
    return OrvExternalMediaManager::instance()->openVideo(file);
}

void ImSignalObject::closeVideo()
{
    OrvExternalMediaManager::instance()->closeVideo();
}

void ImSignalObject::getVideoImageSize(int &width, int &height)
{
    OrvExternalMediaManager::instance()->getVideoImageSize(width, height);
}

double ImSignalObject::getVideoDuration()
{
    return OrvExternalMediaManager::instance()->getVideoDuration();
}

void ImSignalObject::seekVideo(double position)
{
    OrvExternalMediaManager::instance()->seekVideo(position);
}

// Nothing is returned here; the image arrives later through getFrameImageFinished, connected in
// connectMediaManager. The overload below does the same for a given position.
void ImSignalObject::getFrameImage()
{
    OrvExternalMediaManager::instance()->getFrameImage();
}

void ImSignalObject::getFrameImage(double position)
{
    OrvExternalMediaManager::instance()->getFrameImage(position);
}

// The outcome is reported through splitVideoFileFinish, not by a return value; clampVideoFile
// likewise answers through clampVideoFileFinish.
void ImSignalObject::splitVideoFile(const QString &file, double position, const QString &firstFile,
                                    const QString &secondFile)
{
    OrvExternalMediaManager::instance()->splitVideoFile(file, position, firstFile, secondFile);
}

void ImSignalObject::clampVideoFile(const QString &file, double start, double end,
                                    const QString &dstFile)
{
    OrvExternalMediaManager::instance()->clampVideoFile(file, start, end, dstFile);
}

// Progress, completion and failure come back as three separate signals, all connected in
// connectMediaManager.
void ImSignalObject::clipGroupVideoFile(const QString &file,
                                        const QVector<QPair<double, double>> &ranges,
                                        const QString &dstFile)
{
    OrvExternalMediaManager::instance()->clipGroupVideoFile(file, ranges, dstFile);
}

void ImSignalObject::breakClipGroupVideoFile()
{
    OrvExternalMediaManager::instance()->breakClipGroupVideoFile();
}
