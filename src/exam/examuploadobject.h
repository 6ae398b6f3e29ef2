#pragma once

#include "exam/examcommitinfo.h"
#include "orvcommon_export.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>

class QThread;
class ExamImageUplaodTasks;
struct ExamUploadObjectLife;

// The process-wide registry of edited exam answer images. The client fills
// the commit info of the exam being edited and starts the uploads; each
// image is uploaded on a thread of its own (at most three per exam), and
// after each upload the whole commit info goes to the exam page
// (signalCommitExamEditImgsInfo) once sending is switched on.
//
// The registry lives on a thread of its own, created with it on first use
// and stopped by release. Its operations may be called from any thread.
class ORVCOMMON_EXPORT ExamUploadObject : public QObject
{
    Q_OBJECT
public:
    explicit ExamUploadObject(QObject *parent = nullptr);
    ~ExamUploadObject() override;

    // Null once released: the registry is never made again in one process.
    static ExamUploadObject *instance();
    static void release();

    void setSendToWeb(bool send);
    // Sets the exam being edited and puts the image into its question,
    // replacing an image of the same key. Queues no upload.
    void changeExamImageItem(int examId, int questionId, ImageInfo info);
    // Queues the upload of one image (its address is the local file);
    // cos: object storage, else the exam file request.
    void addUploadTask(int examId, int questionId, ImageInfo &info, bool cos);
    // Queues every image of the commit info that is not uploaded yet.
    void startUpload();
    // Any image still to upload or failed.
    bool checkUploadState();
    bool isHaveUploadTask(int examId);
    QJsonObject getCommitExamEditImgsInfo();
    // At least one question, and the first has an image.
    bool isValidCommitExamEditImgsInfo();

    // The exam page's commands, data as JSON text; nothing is answered.
    // Uploads the question's images that are not uploaded.
    void examFailEditImgsReloadUpload(QString data, QString cbKey);
    // Drops images by key, or all of them ("deleteAll").
    void examDeleteEditImageItem(QString data, QString cbKey);

    bool isHaveQuestionId(const QList<QuestionList> &list, int questionId, int &position);
    bool isHaveImageList(const QList<ImageInfo> &list, const ImageInfo &info, int &position);
    bool isHaveImageList(const QList<ImageInfo> &list, const QString &key, int &position);

    // Plain per-exam stores for the client: the exam's current and previous
    // image lists (the entries are the client's; only "fileId_source" is
    // read here) and its course id.
    QJsonArray getExamImages(const QString &examId);
    void addExamImages(const QString &examId, const QJsonArray &images);
    void changeExamImages(const QString &examId, const QJsonArray &images);
    void removeExamImages(const QString &examId);
    QJsonObject getExamImageItem(const QString &examId, int position);
    void removeExamImageItem(const QString &examId, int position);
    void removeExamImageItem(const QString &examId, const QString &key);
    QJsonArray getOldExamImages(const QString &examId);
    void addOldExamImages(const QString &examId, const QJsonArray &images);
    void removeOldExamImages(const QString &examId);
    void setCourseIdForExamId(const QString &examId, const QString &courseId);
    QString getCourseIdByExamId(const QString &examId);

Q_SIGNALS:
    // Declared for the client; the registry does not emit these four.
    void signalStopAllEventLoop();
    void signalStopOneEventLoop(int index);
    void signalUploadFileResourceFinish(bool isSuccess, QJsonObject dataObject);
    // One image's upload ended; isSuccess is false when it failed.
    void signalSingleUploadFinish(int examId, int questionId, bool isSuccess, ImageInfo info);
    void signalExamImageItemChange(QString ExamId, int index, QJsonObject);
    void signalCommitExamEditImgsInfo(QJsonObject obj);

private Q_SLOTS:
    void onSingleUploadFinish(int examId, int questionId, bool isSuccess, ImageInfo info);

private:
    // The callers below hold m_rwLock.
    void mergeImage(int questionId, const ImageInfo &info);
    void addUploadTaskLocked(int examId, int questionId, const ImageInfo &info, bool cos);
    bool checkUploadStateLocked() const;
    QJsonObject convertToJsonObj();
    static QString resultKey(int examId, int questionId, const QString &key, int index);
    static QString imageKey(int examId, int questionId, const QString &key);
    void noteFinishedUpload(int examId, int questionId, const ImageInfo &info, quint64 serial);

    // A standard reader-writer lock, not QReadWriteLock: the thread
    // sanitizer follows it. Not recursive.
    std::shared_mutex m_rwLock;
    QMap<QString, QJsonArray> m_examImages;
    QMap<QString, QJsonArray> m_oldExamImages;
    QMap<QString, std::shared_ptr<ExamImageUplaodTasks>> m_uploadTasks;
    QMap<QString, QString> m_courseIds;
    CommitExamEditImgsInfo m_commitInfo;
    bool m_sendToWeb = false;

    // A result merges only if its image was not deleted after its upload
    // was queued: every queued upload takes the next serial, a deletion
    // remembers the latest one given.
    quint64 m_queueSerial = 0;
    quint64 m_deletedAllSerial = 0;
    QHash<QString, quint64> m_deletedSerials;
    // Serials of ended uploads whose results are on their way, per image,
    // oldest first: the order the results arrive in.
    QHash<QString, QList<quint64>> m_finishedSerials;
    std::shared_ptr<ExamUploadObjectLife> m_life;

    static std::atomic<ExamUploadObject *> m_pInstance;
    static QThread *m_pThread;
    static std::shared_mutex m_lock;

    friend struct ExamUploadObjectLife;
};
