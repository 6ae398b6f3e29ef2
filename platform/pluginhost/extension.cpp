#include "extension.h"

#include <QWriteLocker>

Extension *Extension::instance()
{
    static Extension pool;
    return &pool;
}

void Extension::addObject(QObject *object)
{
    if (!object)
        return;
    {
        QWriteLocker locker(&listLock);
        if (m_objects.contains(object))
            return;
        m_objects.append(object);
    }
    // Direct: the object must leave the list before its memory goes,
    // whichever thread destroys it.
    connect(
            object, &QObject::destroyed, this, [this](QObject *gone) { removeObject(gone); },
            Qt::DirectConnection);
}

void Extension::removeObject(QObject *object)
{
    QWriteLocker locker(&listLock);
    m_objects.removeAll(object);
}
