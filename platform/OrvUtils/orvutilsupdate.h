#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The client's updater: an external program that fetches the package,
// checks it and replaces the client once it has quit. Here nothing is
// started or ended; the calls are kept for the sample host and the tests.
namespace OrvUtils {

// True when the update program was started with the client's version, the
// package's address, the signed-in account and an extra text.
bool callUpdateProgram(const QString &version, const QString &packageUrl, const QString &account,
                       const QString &extra);
// Ends the client's other processes that the update replaces.
void killWillBeUpdatedProcess();

} // namespace OrvUtils

namespace OrvUtilsUpdate {

// Every callUpdateProgram call's four texts, oldest first.
QList<QStringList> updateCalls();
int killCalls();
// What callUpdateProgram returns from now on (false at first).
void setUpdateStarts(bool starts);
void reset();

} // namespace OrvUtilsUpdate
