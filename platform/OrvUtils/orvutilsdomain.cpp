/*
 * Builds the web address from one process-wide domain, which a mutex guards for reads and writes.
 */
#include "orvutilsdomain.h"

#include <QMutex>

namespace OrvUtils {

namespace {

QMutex g_domainMutex;
// Callers hold g_domainMutex while they use this reference; domain() copies the string before the
// lock is released.
QString &storedDomain()
{
    static QString domain = QStringLiteral("orvedu.test");
    return domain;
}

} // namespace

QString getDomainUrl(bool https, bool www)
{
    return (https ? QStringLiteral("https://") : QStringLiteral("http://"))
            + (www ? QStringLiteral("www.") : QString()) + domain();
}

void setDomain(const QString &domain)
{
    QMutexLocker locker(&g_domainMutex);
    storedDomain() = domain;
}

QString domain()
{
    QMutexLocker locker(&g_domainMutex);
    return storedDomain();
}

} // namespace OrvUtils
