#pragma once

#include "orvcommon_export.h"

#include <QJsonArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>

#include <deque>
#include <tuple>

class QTimer;

// (ok, a number, the file records)
using ExamFileInfoGetterResult = std::tuple<bool, int, QJsonArray>;
Q_DECLARE_METATYPE(ExamFileInfoGetterResult)

// The exam module's asynchronous file-information query. This library has
// no source of file information: every getFileInfo is answered once with
// the failure (false, 0, no records), a time-out after the call.
class ORVCOMMON_EXPORT ExamFileInfoGetter : public QObject
{
    Q_OBJECT
public:
    explicit ExamFileInfoGetter(QObject *parent = nullptr);
    ~ExamFileInfoGetter() override;

    // files is not looked at.
    void getFileInfo(const QVector<QString> &files);

    // How long after getFileInfo the answer comes: 40 s unless changed
    // (tests shorten it). Applies to the calls made afterwards.
    static void setTimeout(int milliseconds);
    static int timeout();

Q_SIGNALS:
    void signalGetFinish(ExamFileInfoGetterResult result);

private:
    void onTimeout();
    void scheduleNext();

    QTimer *m_timer;
    // When each unanswered call is due, earliest first (milliseconds of a
    // steady clock).
    std::deque<qint64> m_due;
};
