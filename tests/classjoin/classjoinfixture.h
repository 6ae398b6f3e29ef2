#pragma once

#include "lessoninfo.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

// The people, pictures and lesson the class-join tests share.
//
// I am Mia Chen (uid 100), signed in with the nickname "Mia". Class Seven
// (40123, of North School, 500) has a red picture. The public course
// Chess (7001) has a blue picture; its lesson "Openings" (class 88001)
// starts on 5 March 2024 at 09:30 local time, lasts 45 minutes and is
// taught by Mr Wu (uid 301), whom the contacts engine calls "Wu Lei".
namespace ClassJoinFixture {

constexpr quint64 Me = 100;
constexpr quint64 SchoolId = 500;
constexpr quint64 ClassId = 40123;
constexpr quint64 CourseId = 7001;
constexpr quint64 LessonClassId = 88001;
constexpr quint64 TeacherUid = 301;

// Fills the engines and the avatars as above; settings are fresh and the
// interface is English.
void load();
OrvEngine::LessonInfo lesson();

// What a reader sees of rich text: its characters with the markup
// applied (non-breaking spaces read as spaces).
QString plainText(const QString &richText);
// True when text would be shown as rich text by a label or a tooltip.
bool isRichText(const QString &text);

// The texts of the toasts shown over widget now, oldest first.
QStringList toasts(const QWidget *widget);

// The system time zone (a tz name) for as long as it lives.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const QByteArray &zone);
    ~TimeZoneScope();

private:
    QByteArray m_previous;
    bool m_hadPrevious;
};

} // namespace ClassJoinFixture
