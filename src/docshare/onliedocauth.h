#pragma once

#include "orvcommon_export.h"

#include <QMetaType>
#include <QtGlobal>

// One collaborator of an online document: a person or a class (or
// course), and what they may do with it.
struct OnlieDocAuth
{
    enum Type {
        User = 0,
        ClassOrCourse = 1,
    };

    // 0 a user, 1 a class or course.
    int type = User;
    // The user's id, or the class's or course's.
    quint64 id = 0;
    // As the server reports it, 1 view and 2 edit; after a change in the
    // list, 1 view and 0 edit. Anything but 1 reads as edit.
    int auth = 0;
    // The document's author: shown first, with no permission to change.
    bool isAuthor = false;

    friend bool operator==(const OnlieDocAuth &a, const OnlieDocAuth &b)
    {
        return a.type == b.type && a.id == b.id && a.auth == b.auth && a.isAuthor == b.isAuthor;
    }
    // Whether both name the same person or class, whatever the permission.
    bool sameCollaborator(const OnlieDocAuth &other) const
    {
        return type == other.type && id == other.id;
    }
};

Q_DECLARE_METATYPE(OnlieDocAuth)

// Registers the record under the name "OnlieDocAuth", so that it travels
// in a QVariant and through queued connections, and reads as text there
// ("user 201 edit", "class 40123 view", "user 100 edit author").
ORVCOMMON_EXPORT int registerOnlieDocAuthMetaType();
