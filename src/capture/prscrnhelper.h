#pragma once

#include "orvcommon_export.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QRect>
#include <QSize>

class QScreen;

// The one front end every screen capture of the library and the client
// goes through. It runs the external capture program when a display is
// scaled and the client is DPI-adapted, else the in-process overlay, and
// hands the requester exactly one picture per capture (an empty one when
// the capture ended without a result) through a queued connection. Result
// codes: 0 accepted, 1 closed, 2 share to a chat, 3 nothing to hand over,
// 4 save to the cloud disk, 5 hide the classroom.
class ORVCOMMON_EXPORT PrScrnHelper : public QObject
{
    Q_OBJECT
public:
    static PrScrnHelper &instance();
    ~PrScrnHelper() override;

public Q_SLOTS:
    // size is the largest selection allowed. member is a slot of receiver
    // taking one const QPixmap &, in the form string-based connects take
    // ("1onGrabFinished(const QPixmap &)"). Refused while a capture runs.
    void start(QSize size, bool isAutoCapture, bool isShowModal, const QObject *receiver,
               const char *member, bool hasHideClassroomButton = false);
    // Ends the external program; a running capture stays as it is.
    void stop();
    bool isCapturing() const;
    // Ends the running capture without a result.
    void cancelCapture();
    static bool isScreenScaled();

Q_SIGNALS:
    void cancel();
    void ok(const QPixmap &pic);
    void signalFinished(const QPixmap &pic);
    // path is the result file "prScrnImage.jpg" in the temporary folder.
    void shareToChat(const QString &path, QWidget *parent = nullptr);
    void saveToCloud(const QString &path, QWidget *parent = nullptr);
    void screenshot();

protected:
    PrScrnHelper();

private Q_SLOTS:
    // exitCode is a capture result code, not a process's exit code.
    void finished(int exitCode);
    void onScreenGeometryChanged(QRect);
    void onScreenAdded(QScreen *screen);

private:
    struct FileStamp
    {
        bool exists = false;
        qint64 mtimeNs = 0;
        qint64 size = 0;
        quint64 inode = 0;
        bool operator==(const FileStamp &o) const
        {
            return exists == o.exists && mtimeNs == o.mtimeNs && size == o.size && inode == o.inode;
        }
    };
    static FileStamp stampOf(const QString &path);

    void launch();
    bool isDpiAdapted() const;
    void startProgram();
    void restartProgram(bool cancelFirst);
    void onProgramOutput();
    void onProgramExit(int exitCode, QProcess::ExitStatus status);
    void disconnectReceiver();
    static void shutDown();

    QProcess *m_process = nullptr;
    bool m_busy = false;
    QPointer<const QObject> m_receiver;
    // The result file as it was when the capture began, so a picture left
    // by an earlier capture is never taken for this one's.
    FileStamp m_resultAtStart;
};
