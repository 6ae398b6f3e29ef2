#pragma once

#include <QString>

namespace OrvUtils {

// The code that tells this computer from every other one the server
// knows; the same on every call and in every run.
QString getMachineUniqueFlag();

// Tells the utilities that this computer's install-place registration may
// have changed, so what they hold of it is read again when next needed.
void updateRegistedInstallInfo();
// How often that was said in this run.
int registedInstallInfoUpdateCount();

} // namespace OrvUtils
