#pragma once

#include <QJsonObject>
#include <QtGlobal>

// A synthetic data set (in the form DataSetLoader reads) for one teacher of
// a school with about the given number of contacts in the tree: staff in
// nested departments, a second school sharing some staff, classes with
// members, friends, groups, courses with lessons and recent chats. The same
// seed gives the same school.
class SchoolGenerator
{
public:
    static QJsonObject generate(int contacts, quint32 seed = 1);
    static constexpr quint64 currentUid() { return 10001; }
};
