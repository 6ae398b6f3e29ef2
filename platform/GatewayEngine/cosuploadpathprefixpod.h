#pragma once

#include <QString>

// Where an object-storage upload goes: the path prefix of the stored file
// and the kind of upload token to ask for. The other fields narrow the path
// further for uploads that belong to a school, class or lesson.
struct CosUploadPathPrefixPod
{
    CosUploadPathPrefixPod(const QString &prefix, int tokenFlag, bool isPublic,
                           const QString &schoolId, const QString &classId, const QString &lessonId)
        : prefix(prefix)
        , tokenFlag(tokenFlag)
        , isPublic(isPublic)
        , schoolId(schoolId)
        , classId(classId)
        , lessonId(lessonId)
    { }

    QString prefix;
    int tokenFlag = 0;
    bool isPublic = false;
    QString schoolId;
    QString classId;
    QString lessonId;
};
