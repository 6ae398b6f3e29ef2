#include "orvutilsmachine.h"

#include <QCryptographicHash>
#include <QSysInfo>

#include <atomic>

namespace OrvUtils {

namespace {

std::atomic<int> g_installInfoUpdates { 0 };

} // namespace

QString getMachineUniqueFlag()
{
    // Hashed, so the system's own id never leaves the machine as it is.
    QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty())
        id = QSysInfo::machineHostName().toUtf8();
    return QString::fromLatin1(
            QCryptographicHash::hash("orv-machine:" + id, QCryptographicHash::Sha256)
                    .toHex()
                    .left(32));
}

void updateRegistedInstallInfo()
{
    ++g_installInfoUpdates;
}

int registedInstallInfoUpdateCount()
{
    return g_installInfoUpdates;
}

} // namespace OrvUtils
