#pragma once

#include "orvcommon_export.h"

#include <QObject>
#include <QString>

class FileDownloader;

// Downloads one exam file to a given place, trying again after each
// failure: with retry limit N up to N + 1 retries follow the first attempt.
// Reports finished() once the file is in place, or error() once with the
// last attempt's reason when every attempt failed.
class ORVCOMMON_EXPORT ExamDownloader : public QObject
{
    Q_OBJECT
public:
    ExamDownloader(const QString &address, const QString &targetPath, int retryLimit,
                   QObject *parent = nullptr);
    ~ExamDownloader() override;

    // Starts (or starts again) with a fresh retry count.
    void startDownload();

Q_SIGNALS:
    void finished();
    void error(int errorCode, QString errorString);

public Q_SLOTS:
    void downloadFileSlot();
    void downloadFileError(int errorCode, QString errorString);

private:
    QString m_address;
    QString m_targetPath;
    int m_retryLimit;
    int m_retryCount = 0;
    FileDownloader *m_downloader;
};
