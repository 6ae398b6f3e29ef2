#pragma once

#include "localhttpserver.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QTemporaryDir>

// The school's upload services on the loopback server: the exam file
// request ("nas") and object storage ("cos"). Every upload succeeds with
// "imageUrl" = url(<file name>) unless the test gives that file another
// fate. Image files are made in a temporary folder.
class ExamUploadServer
{
public:
    enum class Fate {
        Succeed,
        Refuse, // error number 30001
        NoUrl, // success without "imageUrl"
        Hang, // no answer until the connection goes
    };

    ExamUploadServer();

    LocalHttpServer &server() { return m_server; }
    static QString nasPath() { return QStringLiteral("/nas/api/exam/uploadFile"); }
    static QString cosPath() { return QStringLiteral("/cos/upload"); }
    static QString url(const QString &fileName)
    {
        return QStringLiteral("https://files.test/") + fileName;
    }

    void setFate(const QString &fileName, Fate fate);
    // Milliseconds before every answer.
    void setDelay(int milliseconds);
    // A small PNG in the temporary folder; its full path.
    QString makeImage(const QString &fileName);

    // The uploaded file names, in the order the requests came, per route.
    QStringList uploads(const QString &path) const;

private:
    CannedReply answer(const QString &fileName);

    LocalHttpServer m_server;
    QTemporaryDir m_dir;
    mutable QMutex m_mutex;
    QHash<QString, Fate> m_fates;
    int m_delay = 0;
};

// The file name of a recorded upload of either route.
QString uploadedFileName(const RecordedRequest &request);
