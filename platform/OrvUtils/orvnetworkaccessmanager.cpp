#include "orvnetworkaccessmanager.h"

#include <QMutex>

namespace {

QMutex &lock()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString> &list()
{
    static QSet<QString> urls;
    return urls;
}

} // namespace

OrvNetworkAccessManager::OrvNetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{ }

OrvNetworkAccessManager::~OrvNetworkAccessManager() = default;

void OrvNetworkAccessManager::addWhilteUrl(const QString &url)
{
    QMutexLocker locker(&lock());
    list().insert(url);
}

bool OrvNetworkAccessManager::isWhiteUrl(const QString &url)
{
    QMutexLocker locker(&lock());
    return list().contains(url);
}

QSet<QString> OrvNetworkAccessManager::whiteUrls()
{
    QMutexLocker locker(&lock());
    return list();
}

void OrvNetworkAccessManager::clearWhiteUrls()
{
    QMutexLocker locker(&lock());
    list().clear();
}
