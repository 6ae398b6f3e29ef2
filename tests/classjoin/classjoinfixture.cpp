/*
 * Sets up the data the class-join tests share and offers helpers that read what a widget shows.
 * load() writes to process-wide singletons and empties each before filling it, so it can run again
 * before another test; lesson() only builds a value. TimeZoneScope changes the zone of the whole
 * process until it is destroyed.
 */
#include "classjoinfixture.h"

#include "orvtest.h"

#include "avatarmanager.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "orvsettings.h"
#include "simplemessagepopup.h"

#include <QDateTime>
#include <QPixmap>
#include <QTextDocument>
#include <QWidget>

#include <ctime>

namespace ClassJoinFixture {

namespace {

QPixmap solid(const QColor &colour)
{
    QPixmap pixmap(60, 60);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

void load()
{
    OrvTest::resetSettings();
    OrvSettings::instance()->setUiLocaleLang(QLocale(QLocale::English));
    auto *core = OrvEngine::CoreEngine::instance();
    core->reset();
    core->setCurrentUser(Me, QStringLiteral("Mia"));
    auto *contacts = OrvEngine::ContactsEngine::instance();
    contacts->clear();
    auto teacher = std::make_shared<OrvEngine::UserInfo>(TeacherUid, QStringLiteral("wu"));
    teacher->setDisplayName(QStringLiteral("Wu Lei"));
    contacts->setUser(teacher);
    AvatarManager &avatars = AvatarManager::instance();
    avatars.clear();
    // The class and the public course share one cluster type; the id and the flag tell them apart.
    avatars.setClusterAvatar(OrvEngine::ClusterID(ClassId, OrvEngine::ClusterTypeClass), false,
                             solid(Qt::red));
    avatars.setClusterAvatar(OrvEngine::ClusterID(CourseId, OrvEngine::ClusterTypeClass), true,
                             solid(Qt::blue));
}

OrvEngine::LessonInfo lesson()
{
    OrvEngine::LessonInfo lesson;
    lesson.classId = LessonClassId;
    lesson.courseId = CourseId;
    lesson.schoolId = SchoolId;
    lesson.name = QStringLiteral("Openings");
    lesson.teacherUid = TeacherUid;
    lesson.teacherName = QStringLiteral("Mr Wu");
    // Converted with the zone in force at the call, so a TimeZoneScope has to be created before
    // lesson() to count.
    lesson.startTime = QDateTime(QDate(2024, 3, 5), QTime(9, 30), Qt::LocalTime).toSecsSinceEpoch();
    lesson.length = 45 * 60;
    return lesson;
}

QString plainText(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

bool isRichText(const QString &text)
{
    return Qt::mightBeRichText(text);
}

QStringList toasts(const QWidget *widget)
{
    QStringList texts;
    for (const SimpleMessagePopup *popup : widget->findChildren<SimpleMessagePopup *>())
        texts << popup->text();
    return texts;
}

TimeZoneScope::TimeZoneScope(const QByteArray &zone)
    : m_previous(qgetenv("TZ"))
    , m_hadPrevious(qEnvironmentVariableIsSet("TZ"))
{
    // The old value is read before this overwrites it. An unset TZ and an empty one both read as
    // empty, hence the separate m_hadPrevious.
    qputenv("TZ", zone);
    tzset();
}

TimeZoneScope::~TimeZoneScope()
{
    if (m_hadPrevious)
        qputenv("TZ", m_previous);
    else
        qunsetenv("TZ");
    // Makes the C library take up the restored zone.
    tzset();
}

} // namespace ClassJoinFixture
