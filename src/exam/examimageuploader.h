#pragma once

#include "orvcommon_export.h"

#include <QHash>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>
#include <tuple>

class QTimer;
struct ExamImageUploaderRelay;

// (ok: the server took the file, the index given to uploadFile, the reply's
// data with the address under "imageUrl"; empty when not ok)
using ExamImageUploadResult = std::tuple<bool, int, QJsonObject>;
Q_DECLARE_METATYPE(ExamImageUploadResult)

// Sends one local image to the server, by object storage ("cos") or by the
// exam file request ("nas"), and reports the outcome once per uploadFile
// through signalUploadFinish: the server's answer, or a failure when none
// came within the time-out (the upload is then aborted).
//
// It lives on the thread that made it and reports from there; the outside
// upload components may answer on any thread, and an answer that arrives
// after the uploader is gone is dropped.
class ORVCOMMON_EXPORT ExamImageUploader : public QObject
{
    Q_OBJECT
public:
    explicit ExamImageUploader(QObject *parent = nullptr);
    ~ExamImageUploader() override;

    // cos: true for object storage, false for the exam file request.
    void uploadFile(const QString &filePath, int index, bool cos);

    // How long an upload may take, 40 s unless changed (tests shorten it);
    // counted from the latest uploadFile.
    static void setUploadTimeout(int milliseconds);
    static int uploadTimeout();

Q_SIGNALS:
    void signalUploadFinish(ExamImageUploadResult result);

private:
    void onResult(const QString &taskId, const QJsonObject &data, int networkError, int errorNo);
    void onTimeout();

    QTimer *m_timer = nullptr;
    // Task id -> index of each upload not reported yet.
    QHash<QString, int> m_pending;
    std::shared_ptr<ExamImageUploaderRelay> m_relay;
};
