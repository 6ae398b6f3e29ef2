#pragma once

#include <QJsonObject>
#include <QString>

// Fills the stand-in engines from one JSON data set, replacing whatever
// they held. Ids may be JSON numbers or strings. The keys:
//
//   currentUser     {uid, nickname}
//   features        server feature values of the core engine
//   chineseLocale   bool
//   users           [{uid, nickname, displayName, telephone, cancelled,
//                     telephoneSearchBlocked}]
//   friends         [{cluster, uid, alias, visible, userConfig, friendly}]:
//                   single chats with the current user (friendly unless
//                   false)
//   clusters        [{id, type, name, alias, visible, userConfig, schoolId,
//                     courseType, owner, alive, friendly, courseAttr,
//                     everyoneCanJoin, muteAll, muted, members}], muted
//                     being the uids who may not speak, a
//                   member being a uid or {uid, nickname, telephone,
//                   lessonIdentity, memberStatus, valid}; friendly unless
//                   false
//                   Friends and clusters get the user's settings for them
//                   (alias, visible) unless userConfig is false.
//   sessions        [{id, type, msgTime}]
//   schoolChart     {synced, schools}, orgChart {organisations}: each
//                   school {id, name, employees, departments}, a department
//                   {id, name, sort, employees, departments}, an employee
//                   {uid, name, telephone}
//   courses         [{schoolId, courseId, name, courseType, status,
//                     lessonCourse, snapshotLessons, lessons}], a lesson
//                   {lessonId, lessonType, state, status}
//   schools         [{schoolId, name, serviceType}] of the course engine
//   classLessons    [{classId, courseId, lessonId, lessonIdentity}]
//   unreadNotices   int
//
// Nothing is announced: whoever loads emits the engines' signals.
//
// Numbers must fit their fields: a negative, fractional or too large id or
// time, or a value that is no number where one belongs, fails the load with
// a message that names the field and the record (for example
// "sessions[0]: msgTime 10000000000 is not a whole number from 0 to
// 4294967295"), and the engines keep what they held.
class DataSetLoader
{
public:
    static bool load(const QJsonObject &data, QString *errorString = nullptr);
    // As load, but on top of what the engines hold: a record whose id they
    // know replaces theirs, and keys left out change nothing (so a test
    // can change the engines after the tree was built, then signal).
    static bool add(const QJsonObject &data, QString *errorString = nullptr);
    // Reads a JSON object from text; an empty object, and errorString
    // set, when it is not one.
    static QJsonObject parse(const QByteArray &json, QString *errorString = nullptr);
    // Empties every engine and logs the user out; the search engine reads
    // them afresh at its next search.
    static void clear();
};
