/*
 * Keeps updater calls in one process-wide record. callUpdateProgram and killWillBeUpdatedProcess
 * add to it, the OrvUtilsUpdate functions read, preset or clear it, and each access to its data
 * holds the record's mutex.
 */
#include "orvutilsupdate.h"

#include <QMutex>

namespace {

struct UpdateRecord
{
    QMutex mutex;
    QList<QStringList> calls;
    int kills = 0;
    bool starts = false;
};

UpdateRecord &record()
{
    static UpdateRecord r;
    return r;
}

} // namespace

namespace OrvUtils {

bool callUpdateProgram(const QString &version, const QString &packageUrl, const QString &account,
                       const QString &extra)
{
    QMutexLocker locker(&record().mutex);
    record().calls.append({ version, packageUrl, account, extra });
    // The preset answer; the call has been recorded even when this is false.
    return record().starts;
}

void killWillBeUpdatedProcess()
{
    QMutexLocker locker(&record().mutex);
    ++record().kills;
}

} // namespace OrvUtils

namespace OrvUtilsUpdate {

QList<QStringList> updateCalls()
{
    QMutexLocker locker(&record().mutex);
    // The copy is made under the lock, so the caller can read it while new calls arrive.
    return record().calls;
}

int killCalls()
{
    QMutexLocker locker(&record().mutex);
    return record().kills;
}

void setUpdateStarts(bool starts)
{
    QMutexLocker locker(&record().mutex);
    record().starts = starts;
}

void reset()
{
    QMutexLocker locker(&record().mutex);
    record().calls.clear();
    record().kills = 0;
    record().starts = false;
}

} // namespace OrvUtilsUpdate
