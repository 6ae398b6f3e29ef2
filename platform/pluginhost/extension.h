#pragma once

#include <QList>
#include <QObject>
#include <QReadLocker>
#include <QReadWriteLock>

// The plug-in object pool. Plug-ins add their service objects; anyone finds
// one by interface with getObject. An object leaves the pool when it is
// removed or destroyed.
class Extension : public QObject
{
    Q_OBJECT
public:
    static Extension *instance();

    // Thread-safe; an object already in the pool is not added twice.
    void addObject(QObject *object);
    void removeObject(QObject *object);

    // The pool in the order objects were added. The caller holds listLock
    // (read) while it uses the list; allObjects itself takes no lock, so a
    // reader never locks twice.
    QList<QObject *> allObjects() const { return m_objects; }

    // The first object of the pool that is a T, or null.
    template<typename T>
    T *getObject()
    {
        QReadLocker locker(&listLock);
        const QList<QObject *> objects = allObjects();
        for (QObject *object : objects) {
            if (T *found = qobject_cast<T *>(object))
                return found;
        }
        return nullptr;
    }

    // Guards the object list: readers for lookups, writers for changes.
    mutable QReadWriteLock listLock;

private:
    Extension() = default;

    QList<QObject *> m_objects;
};
