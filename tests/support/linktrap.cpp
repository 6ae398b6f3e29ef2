/*
 * Plants a symbolic link to a file of known bytes, and checks afterwards those bytes and what now
 * stands at a path.
 */
#include "linktrap.h"

#include <QFile>

#include <sys/stat.h>

namespace {

const QByteArray VictimBytes("the user's own file");

} // namespace

LinkTrap::LinkTrap(const QString &path, const QString &victim)
    : m_victim(victim)
{
    QFile file(victim);
    m_armed = file.open(QIODevice::WriteOnly) && file.write(VictimBytes) == VictimBytes.size();
    file.close();
    // QFile::link() fails on an existing path.
    QFile::remove(path);
    m_armed = m_armed && QFile::link(victim, path);
}

bool LinkTrap::victimKept() const
{
    QFile file(m_victim);
    return file.open(QIODevice::ReadOnly) && file.readAll() == VictimBytes;
}

bool LinkTrap::ownerOnlyFile(const QString &path)
{
    // lstat() does not follow links, so a link fails S_ISREG here even when its target has 0600.
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode)
            && (info.st_mode & 0777) == 0600;
}
