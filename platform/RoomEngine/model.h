#pragma once

#include "commandclassroomstate.h"
#include "organization.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

// The classroom engine's model of the classroom the client is in. It
// exists only while a classroom runs: getInstance is null otherwise. The
// host (or a test) opens and closes it.
class Model : public QObject
{
    Q_OBJECT
public:
    static QPointer<Model> getInstance();
    // A classroom starts or ends; open returns the new model.
    static Model *open();
    static void close();

    // A class taught on tablets.
    bool isTabletClass() const { return m_tabletClass; }
    void setTabletClass(bool tabletClass) { m_tabletClass = tabletClass; }

    quint64 getSchoolId() const { return m_schoolId; }
    quint64 getClassroomId() const { return m_classroomId; }
    quint64 getCourseId() const { return m_courseId; }
    void setIds(quint64 schoolId, quint64 classroomId, quint64 courseId)
    {
        m_schoolId = schoolId;
        m_classroomId = classroomId;
        m_courseId = courseId;
    }
    // Whether the user is a student (or a public course's student); uid 0
    // asks about the signed-in user.
    bool isStudentOrPublicStudent(quint64 uid) const;
    void setStudent(bool student) { m_student = student; }
    // Null until the classroom service reported its state.
    CommandClassroomState *getClassroomState() const { return m_state.get(); }
    CommandClassroomState *makeClassroomState();
    // Null for a classroom outside any organisation.
    Organization *getOrganization() const { return m_organization.get(); }
    Organization *makeOrganization();
    // The name a user goes by in this classroom; uid 0 is the current user.
    // Empty for a user the classroom does not know.
    QString getUserName(quint64 uid) const { return m_userNames.value(uid); }
    void setUserName(quint64 uid, const QString &name) { m_userNames.insert(uid, name); }

    // The classroom's fields of usage events ("school_id", "lesson_id",
    // "user_type" ...), added to params; false when it has none.
    bool getCommonTrackParams(QVariantMap &params) const;
    void setCommonTrackParams(const QVariantMap &params) { m_trackParams = params; }

    // The classroom window: minimised (for a screenshot of what lies below
    // it) and shown again. Here they only change the state a test reads.
    void showMinimized() { m_minimized = true; }
    void showNormal() { m_minimized = false; }
    bool isShownMinimized() const { return m_minimized; }

private:
    Model() = default;
    ~Model() override;

    bool m_tabletClass = false;
    quint64 m_schoolId = 0;
    quint64 m_classroomId = 0;
    quint64 m_courseId = 0;
    bool m_student = false;
    std::unique_ptr<CommandClassroomState> m_state;
    std::unique_ptr<Organization> m_organization;
    QHash<quint64, QString> m_userNames;

    QVariantMap m_trackParams;
    bool m_minimized = false;
};
