#pragma once

#include <QString>

// A link someone left where the code under test writes a file, aimed at a
// file of the user's: afterwards the user's file must be as it was, and
// the path a regular file of its own that only its owner may read.
class LinkTrap
{
public:
    // Writes victim and links path to it.
    LinkTrap(const QString &path, const QString &victim);

    bool armed() const { return m_armed; }
    // The user's file still holds what it held.
    bool victimKept() const;
    // path itself (not what a link there points at) is a regular file
    // with the permissions 0600.
    static bool ownerOnlyFile(const QString &path);

private:
    QString m_victim;
    bool m_armed = false;
};
