/*
 * Keeps the images of the exam being edited, runs their uploads and reports the new state after a
 * result is merged. An upload becomes a job in its exam's pool; the job drives an
 * ExamImageUploader on its own thread and signals the outcome to the registry, where
 * onSingleUploadFinish merges it into m_commitInfo. m_rwLock guards the registry's data, m_lock
 * the single instance, and the life's lock the way from a job to the registry. Queued uploads are
 * numbered, so that a deletion can tell the results of earlier uploads from later ones.
 */
#include "exam/examuploadobject.h"

#include "exam/examimageuplaodtasks.h"
#include "exam/examimageuploader.h"
#include "exam/examlogging.h"
#include "jsonvalues/jsonnumbers_p.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QThread>

namespace {

// A third state beside null (not made yet) and a real registry: an address that stands for
// released. It is only compared, never dereferenced.
ExamUploadObject *releasedMarker()
{
    static char marker;
    return reinterpret_cast<ExamUploadObject *>(&marker);
}

QString escapedForPage(const QJsonObject &object)
{
    QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // Backslashes first: the other way round, the one put before a quote would be doubled too. So
    // it's becomes it\'s, and the JSON escape \" becomes \\".
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return text;
}

// A page command's data; numbers in it may come as text.
bool parseCommand(const QString &data, QJsonObject &object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCInfo(lcExam) << "parse json error!";
        return false;
    }
    object = document.object();
    return true;
}

// The exam and question of a page command, as numbers or digit texts; a
// command whose ids an int cannot hold is no command.
bool readIds(const QJsonObject &object, int &examId, int &questionId)
{
    JsonNumbers::ObjectReader numbers(object);
    examId = numbers.number<int>("examId");
    questionId = numbers.number<int>("questionId");
    if (!numbers.ok())
        qCInfo(lcExam) << "exam command with a bad id";
    return numbers.ok();
}

} // namespace

std::atomic<ExamUploadObject *> ExamUploadObject::m_pInstance { nullptr };
QThread *ExamUploadObject::m_pThread = nullptr;
std::shared_mutex ExamUploadObject::m_lock;

// What upload jobs know of the registry. Jobs outlive it when it is
// released while they run; the registry clears the pointer under the lock
// before it goes, so a job reports to a live registry or not at all.
struct ExamUploadObjectLife
{
    std::shared_mutex lock;
    ExamUploadObject *registry = nullptr;

    // The body of one pool job, run on the job's thread: it waits in a local event loop for the
    // uploader's one report and then hands the outcome to the registry. Returning frees the place
    // for the next waiting job.
    static void runJob(const std::shared_ptr<ExamUploadObjectLife> &life, const ImageInfo &image,
                       const QString &path, bool cos, int examId, int questionId, quint64 serial)
    {
        // The loop first, so the uploader and its timer find this thread's
        // event dispatcher.
        QEventLoop loop;
        // A failed upload changes only the status: the address stays the local path, which a retry
        // needs to find the file.
        ImageInfo work = image;
        bool success = false;
        auto *uploader = new ExamImageUploader;
        // Queued, so the report is handled inside loop.exec; an exit called before exec has begun
        // would have no effect.
        QObject::connect(
                uploader, &ExamImageUploader::signalUploadFinish, uploader,
                [&](const ExamImageUploadResult &result) {
                    // A reply without an address is no upload the page can use.
                    const QString url = std::get<2>(result)
                                                .value(QStringLiteral("imageUrl"))
                                                .toVariant()
                                                .toString();
                    success = std::get<0>(result) && !url.isEmpty();
                    if (success) {
                        work.address = url;
                        work.status = 2;
                    } else {
                        work.status = 3;
                    }
                    loop.exit(0);
                },
                Qt::QueuedConnection);
        uploader->uploadFile(path, 0, cos);
        loop.exec();
        {
            std::shared_lock<std::shared_mutex> locker(life->lock);
            if (ExamUploadObject *registry = life->registry) {
                qCInfo(lcExam) << "is not WasteThread, send signal";
                // Noted before the signal, because onSingleUploadFinish looks the serial up. Lock
                // order here: the life's lock, then m_rwLock.
                registry->noteFinishedUpload(examId, questionId, work, serial);
                Q_EMIT registry->signalSingleUploadFinish(examId, questionId, success, work);
            }
        }
        qCInfo(lcExam) << "loop exit";
        delete uploader;
    }
};

ExamUploadObject::ExamUploadObject(QObject *parent)
    : QObject(parent)
    , m_life(std::make_shared<ExamUploadObjectLife>())
{
    m_life->registry = this;
    // Job threads emit ImageInfo to a registry on another thread, and such queued arguments need a
    // registered type.
    qRegisterMetaType<ImageInfo>("ImageInfo");
    connect(this, &ExamUploadObject::signalSingleUploadFinish, this,
            &ExamUploadObject::onSingleUploadFinish);
}

ExamUploadObject::~ExamUploadObject()
{
    {
        std::unique_lock<std::shared_mutex> locker(m_life->lock);
        m_life->registry = nullptr;
    }
    qCInfo(lcExam) << "exam upload registry gone" << this;
}

// Makes the registry on first use, on a thread of its own, and returns null once release() has
// run. The common case takes no lock.
ExamUploadObject *ExamUploadObject::instance()
{
    ExamUploadObject *registry = m_pInstance.load(std::memory_order_acquire);
    if (registry && registry != releasedMarker())
        return registry;
    std::unique_lock<std::shared_mutex> locker(m_lock);
    // Read again under the lock, as another thread may have made or released the registry in the
    // meantime.
    registry = m_pInstance.load(std::memory_order_acquire);
    if (registry == releasedMarker()) {
        qCWarning(lcExam) << "ExamUploadObject instance has destroyed";
        return nullptr;
    }
    if (!registry) {
        m_pThread = new QThread;
        m_pThread->setObjectName(QStringLiteral("ExamUploadObject"));
        registry = new ExamUploadObject;
        registry->moveToThread(m_pThread);
        m_pThread->start(QThread::InheritPriority);
        // Stored last, so that the path without the lock sees only a registry that is fully set
        // up.
        m_pInstance.store(registry, std::memory_order_release);
    }
    return registry;
}

// Ends the registry for good; later calls do nothing. Call it from another thread than the
// registry's, since it waits for that one to end, and use no pointer from instance() afterwards.
// Running upload jobs are not waited for.
void ExamUploadObject::release()
{
    std::unique_lock<std::shared_mutex> locker(m_lock);
    ExamUploadObject *registry = m_pInstance.load(std::memory_order_acquire);
    if (!registry || registry == releasedMarker())
        return;
    // The marker goes in first so that instance() hands out nothing more, and the thread must have
    // ended before the delete, or a slot could still be running.
    m_pInstance.store(releasedMarker(), std::memory_order_release);
    m_pThread->quit();
    m_pThread->wait();
    delete m_pThread;
    m_pThread = nullptr;
    delete registry;
}

void ExamUploadObject::setSendToWeb(bool send)
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    m_sendToWeb = send;
}

void ExamUploadObject::changeExamImageItem(int examId, int questionId, ImageInfo info)
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    m_commitInfo.examId = examId;
    // Provisional: convertToJsonObj works it out from the statuses before the data is handed out.
    m_commitInfo.longTerm = true;
    mergeImage(questionId, info);
}

// Puts the image in place of the one with the same key, or at the end, so a merge adds no second
// entry of a key. With keys a and b, a new b replaces entry 1 and c becomes entry 2. Call it with
// m_rwLock held exclusively.
void ExamUploadObject::mergeImage(int questionId, const ImageInfo &info)
{
    int question = -1;
    if (!isHaveQuestionId(m_commitInfo.questions, questionId, question)) {
        m_commitInfo.questions.append({ questionId, { info } });
        return;
    }
    QList<ImageInfo> &images = m_commitInfo.questions[question].images;
    int image = -1;
    if (isHaveImageList(images, info, image))
        images[image] = info;
    else
        images.append(info);
}

void ExamUploadObject::addUploadTask(int examId, int questionId, ImageInfo &info, bool cos)
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    addUploadTaskLocked(examId, questionId, info, cos);
}

// Call it with m_rwLock held exclusively. A file that does not exist is skipped without a result,
// so its image keeps its status.
void ExamUploadObject::addUploadTaskLocked(int examId, int questionId, const ImageInfo &info,
                                           bool cos)
{
    const QString path = info.address;
    if (!QFileInfo::exists(path)) {
        qCInfo(lcExam).noquote() << "image file is not exist" << path;
        return;
    }
    std::shared_ptr<ExamImageUplaodTasks> &pool = m_uploadTasks[QString::number(examId)];
    if (!pool)
        pool = std::make_shared<ExamImageUplaodTasks>();
    const quint64 serial = ++m_queueSerial;
    const std::shared_ptr<ExamUploadObjectLife> life = m_life;
    // The job carries copies and the shared life, not this, because it may outlive the registry.
    pool->addTask(info.index, [life, info, path, cos, examId, questionId, serial] {
        ExamUploadObjectLife::runJob(life, info, path, cos, examId, questionId, serial);
    });
    pool->checkTasks();
}

void ExamUploadObject::startUpload()
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    const CommitExamEditImgsInfo info = m_commitInfo;
    for (const QuestionList &question : info.questions) {
        for (const ImageInfo &image : question.images) {
            // Failed images go again along with the waiting ones: of the statuses 1, 2 and 3 only
            // 2 is passed over.
            if (image.status != 2)
                addUploadTaskLocked(info.examId, question.questionId, image, false);
        }
    }
}

bool ExamUploadObject::checkUploadState()
{
    std::shared_lock<std::shared_mutex> locker(m_rwLock);
    return checkUploadStateLocked();
}

// True means something is left to do; no images at all gives false. Takes no lock itself, because
// its callers hold m_rwLock, which one thread must not lock twice.
bool ExamUploadObject::checkUploadStateLocked() const
{
    for (const QuestionList &question : m_commitInfo.questions) {
        for (const ImageInfo &image : question.images) {
            if (image.status == 1 || image.status == 3)
                return true;
        }
    }
    return false;
}

bool ExamUploadObject::isHaveUploadTask(int examId)
{
    std::shared_lock<std::shared_mutex> locker(m_rwLock);
    // Looked up with value() and not the index operator, which would insert an empty pool under a
    // shared lock.
    const auto pool = m_uploadTasks.value(QString::number(examId));
    return pool && pool->taskCount() >= 1;
}

QJsonObject ExamUploadObject::getCommitExamEditImgsInfo()
{
    // Exclusive although this looks like a read: convertToJsonObj writes longTerm.
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    return convertToJsonObj();
}

bool ExamUploadObject::isValidCommitExamEditImgsInfo()
{
    std::shared_lock<std::shared_mutex> locker(m_rwLock);
    return !m_commitInfo.questions.isEmpty() && !m_commitInfo.questions.first().images.isEmpty();
}

QJsonObject ExamUploadObject::convertToJsonObj()
{
    m_commitInfo.longTerm = checkUploadStateLocked();
    QJsonArray questions;
    for (const QuestionList &question : qAsConst(m_commitInfo.questions)) {
        QJsonArray images;
        for (const ImageInfo &image : question.images) {
            images.append(QJsonObject { { QStringLiteral("imgUrl"), image.address },
                                        { QStringLiteral("status"), image.status },
                                        { QStringLiteral("index"), image.index },
                                        { QStringLiteral("imageKey"), image.key } });
        }
        questions.append(QJsonObject { { QStringLiteral("questionId"), question.questionId },
                                       { QStringLiteral("imgList"), images } });
    }
    return QJsonObject { { QStringLiteral("examId"), m_commitInfo.examId },
                         { QStringLiteral("longTerm"), m_commitInfo.longTerm },
                         { QStringLiteral("questionList"), questions } };
}

// Names one image's results, such as 7/3/2/a for exam 7, question 3, index 2 and key a. The key is
// filled in last, so a percent marker within it is not taken for a placeholder.
QString ExamUploadObject::resultKey(int examId, int questionId, const QString &key, int index)
{
    return QStringLiteral("%1/%2/%3/%4").arg(examId).arg(questionId).arg(index).arg(key);
}

// Without the index, since a delete command names only the key.
QString ExamUploadObject::imageKey(int examId, int questionId, const QString &key)
{
    return QStringLiteral("%1/%2/%3").arg(examId).arg(questionId).arg(key);
}

// Called on the job's thread. The signal does not carry the serial, so it waits here in a list per
// image, which holds several when uploads end faster than the slot runs.
void ExamUploadObject::noteFinishedUpload(int examId, int questionId, const ImageInfo &info,
                                          quint64 serial)
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    m_finishedSerials[resultKey(examId, questionId, info.key, info.index)].append(serial);
}

// Merges a result into the commit data and sends out the whole state, unless the result belongs to
// another exam or to an image deleted after the upload was queued.
void ExamUploadObject::onSingleUploadFinish(int examId, int questionId, bool isSuccess,
                                            ImageInfo info)
{
    Q_UNUSED(isSuccess)
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    // An upload of the same image cannot end while another runs (the pool
    // waits), so the serials of one key arrive in order. A result nobody
    // noted (emitted from outside) counts as queued just now.
    const QString result = resultKey(examId, questionId, info.key, info.index);
    // One above every deletion mark, so such a result passes the check below.
    quint64 serial = m_queueSerial + 1;
    auto noted = m_finishedSerials.find(result);
    if (noted != m_finishedSerials.end()) {
        // Taken off before any return, or a dropped result would leave its serial to the next one.
        serial = noted.value().takeFirst();
        if (noted.value().isEmpty())
            m_finishedSerials.erase(noted);
    }
    if (examId != m_commitInfo.examId) {
        qCInfo(lcExam) << "upload result of another exam dropped" << examId << info.index;
        return;
    }
    // With serial 4 queued, a deletion marks 4 and the result is dropped; the image added again
    // gets 5 and is merged. A key never deleted reads as 0, below every serial.
    if (serial <= m_deletedAllSerial
        || serial <= m_deletedSerials.value(imageKey(examId, questionId, info.key))) {
        qCInfo(lcExam) << "upload result of a deleted image dropped" << examId << questionId
                       << info.index;
        return;
    }
    mergeImage(questionId, info);
    const QJsonObject commit = convertToJsonObj();
    qCInfo(lcExam).noquote() << escapedForPage(commit);
    // Emitted with m_rwLock held, so a directly connected slot must not call back into the
    // registry.
    if (m_sendToWeb)
        Q_EMIT signalCommitExamEditImgsInfo(commit);
}

void ExamUploadObject::examFailEditImgsReloadUpload(QString data, QString cbKey)
{
    Q_UNUSED(cbKey)
    QJsonObject object;
    if (!parseCommand(data, object))
        return;
    int examId = 0;
    int questionId = 0;
    if (!readIds(object, examId, questionId))
        return;
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    if (examId != m_commitInfo.examId)
        return;
    const CommitExamEditImgsInfo info = m_commitInfo;
    for (const QuestionList &question : info.questions) {
        if (question.questionId != questionId)
            continue;
        for (const ImageInfo &image : question.images) {
            if (image.status != 2)
                addUploadTaskLocked(info.examId, question.questionId, image, false);
        }
    }
}

// Removes one image, or all, from the commit data. Uploads are not stopped; the serial marks make
// their late results count for nothing.
void ExamUploadObject::examDeleteEditImageItem(QString data, QString cbKey)
{
    Q_UNUSED(cbKey)
    QJsonObject object;
    if (!parseCommand(data, object))
        return;
    // Through QVariant the flag may come as true, 1 or the text true; false, 0 and a missing flag
    // mean no.
    const bool deleteAll = object.value(QStringLiteral("deleteAll")).toVariant().toBool();
    int examId = 0;
    int questionId = 0;
    // Deleting everything names no exam.
    if (!deleteAll && !readIds(object, examId, questionId))
        return;
    const QJsonValue keyValue = object.value(QStringLiteral("imageKey"));
    const QString key = keyValue.isString() ? keyValue.toString() : QString();

    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    if (deleteAll) {
        m_commitInfo.questions.clear();
        m_deletedAllSerial = m_queueSerial;
        return;
    }
    if (examId != m_commitInfo.examId)
        return;
    for (QuestionList &question : m_commitInfo.questions) {
        if (question.questionId != questionId)
            continue;
        question.images.erase(
                std::remove_if(question.images.begin(), question.images.end(),
                               [&key](const ImageInfo &image) { return image.key == key; }),
                question.images.end());
    }
    // Marked even if nothing was removed, as an image can be uploading before it is in the commit
    // data.
    m_deletedSerials.insert(imageKey(examId, questionId, key), m_queueSerial);
}

bool ExamUploadObject::isHaveQuestionId(const QList<QuestionList> &list, int questionId,
                                        int &position)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].questionId == questionId) {
            position = i;
            return true;
        }
    }
    return false;
}

// The key alone decides; address, status and index may differ.
bool ExamUploadObject::isHaveImageList(const QList<ImageInfo> &list, const ImageInfo &info,
                                       int &position)
{
    return isHaveImageList(list, info.key, position);
}

bool ExamUploadObject::isHaveImageList(const QList<ImageInfo> &list, const QString &key,
                                       int &position)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].key == key) {
            position = i;
            return true;
        }
    }
    return false;
}

// Returns a copy, empty for an unknown exam; changes to it must go back through changeExamImages.
QJsonArray ExamUploadObject::getExamImages(const QString &examId)
{
    std::shared_lock<std::shared_mutex> locker(m_rwLock);
    return m_examImages.value(examId);
}

void ExamUploadObject::addExamImages(const QString &examId, const QJsonArray &images)
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    m_examImages.insert(examId, images);
}

// Unlike addExamImages this does nothing for an unknown exam, so a removed one is not brought
// back.
void ExamUploadObject::changeExamImages(const QString &examId, const QJsonArray &images)
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    auto it = m_examImages.find(examId);
    if (it != m_examImages.end())
        it.value() = images;
}

void ExamUploadObject::removeExamImages(const QString &examId)
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    m_examImages.remove(examId);
}

QJsonObject ExamUploadObject::getExamImageItem(const QString &examId, int position)
{
    std::shared_lock<std::shared_mutex> locker(m_rwLock);
    const QJsonArray images = m_examImages.value(examId);
    if (position < 0 || position >= images.size())
        return {};
    return images.at(position).toObject();
}

void ExamUploadObject::removeExamImageItem(const QString &examId, int position)
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    auto it = m_examImages.find(examId);
    if (it == m_examImages.end()) {
        qCInfo(lcExam) << "delete homeowork item, but the item is not exist" << examId << position;
        return;
    }
    // Later images move down: with position 1 removed, the old 2 becomes 1.
    if (position >= 0 && position < it.value().size())
        it.value().removeAt(position);
}

// Removes every image with this source id; toVariant lets an id stored as a number match its text.
void ExamUploadObject::removeExamImageItem(const QString &examId, const QString &key)
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    auto it = m_examImages.find(examId);
    if (it == m_examImages.end()) {
        qCInfo(lcExam) << "delete homeowork item, but the item is not exist" << examId << key;
        return;
    }
    QJsonArray &images = it.value();
    // Backwards, so a removal does not shift entries still to be looked at.
    for (int i = images.size() - 1; i >= 0; --i) {
        if (images.at(i).toObject().value(QStringLiteral("fileId_source")).toVariant().toString()
            == key)
            images.removeAt(i);
    }
}

// A second store beside m_examImages; changing one leaves the other as it was.
QJsonArray ExamUploadObject::getOldExamImages(const QString &examId)
{
    std::shared_lock<std::shared_mutex> locker(m_rwLock);
    return m_oldExamImages.value(examId);
}

void ExamUploadObject::addOldExamImages(const QString &examId, const QJsonArray &images)
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    m_oldExamImages.insert(examId, images);
}

void ExamUploadObject::removeOldExamImages(const QString &examId)
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    m_oldExamImages.remove(examId);
}

void ExamUploadObject::setCourseIdForExamId(const QString &examId, const QString &courseId)
{
    std::unique_lock<std::shared_mutex> locker(m_rwLock);
    m_courseIds.insert(examId, courseId);
}

// Gives a null string for an exam without an entry.
QString ExamUploadObject::getCourseIdByExamId(const QString &examId)
{
    std::shared_lock<std::shared_mutex> locker(m_rwLock);
    return m_courseIds.value(examId);
}
