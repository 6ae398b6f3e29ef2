/*
 * Turns the hub's three classroom start signals into calls on the classroom manager. Two of them
 * become start parameters at once; the local one goes through startLocalClassroom, which either
 * starts the class directly or first sends a CommandPrepareLesson to learn whether another device
 * is preparing the same lesson. The pending command and its class id are the state these steps
 * share: an answer counts only while its command is still the pending one, and handling it ends
 * with the command dropped. connectClassroomPlugin has to run first, since it makes the
 * connections.
 */
#include "hub/imsignalobject.h"

#include "hub/hublogging.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"

#include "commandpreparelesson.h"
#include "coreengine.h"
#include "courseengine.h"
#include "extension.h"
#include "iclassroommgr.h"
#include "orvsettings.h"

#include <QAbstractButton>

namespace {

const QString kUseNewPrepareLessonPackageKey = QStringLiteral("UseNewPrepareLessonPackage");
const QString kPrepPackageFeatureKey = QStringLiteral("openPrepPackage_HuiDu");
// The user prepares and gives the lesson bound to the class.
constexpr int kPreparingTeacherIdentity = 4;

// Per process, not per hub: the classroom plug-in connects once, and a hub
// made after a release is not connected again.
bool g_launchConnected = false;

} // namespace

void ImSignalObject::connectClassroomPlugin()
{
    // The lambdas below keep this raw pointer, so the manager has to outlive the connections. When
    // there is no manager yet, the flag stays false and a later call can still connect.
    IClassRoomMgr *manager = Extension::instance()->getObject<IClassRoomMgr>();
    if (!manager || g_launchConnected)
        return;

    // Direct: the manager starts the classroom inside the emission.
    connect(
            this, &ImSignalObject::signalStartupClassroom, this,
            [manager](qulonglong schoolId, qulonglong classId, qulonglong courseId, RoomType type,
                      bool forceEnter, const QString &courseName,
                      const QSharedPointer<OpaqueCommonPod> &pod, bool showDeviceCheckPage) {
                qCInfo(lcHub) << "startup classroom" << classId << schoolId << courseId
                              << forceEnter << courseName;
                // The signal gives school, class, course, while the parameters take class first
                // and school after the name. The ids share one integer type, so a swapped pair
                // would still compile.
                const StartupClassroomParams params(classId, type, courseName, schoolId, courseId,
                                                    QString(), forceEnter, showDeviceCheckPage,
                                                    true, nullptr);
                manager->startupClassroom(params, pod);
            },
            Qt::DirectConnection);
    connect(
            this, &ImSignalObject::signalStartupLocalClassroom, this,
            [this, manager](qulonglong classId, qulonglong courseId, qulonglong schoolId,
                            const QString &courseName, RoomType type,
                            const QSharedPointer<OpaqueCommonPod> &weikePod) {
                // The braces fill LocalStartRequest by position: class, course, school. That is
                // neither the order of the other two signals nor that of StartupClassroomParams.
                startLocalClassroom(manager,
                                    { classId, courseId, schoolId, courseName, type, weikePod });
            },
            Qt::DirectConnection);
    connect(
            this, &ImSignalObject::signalGuestStartupClassroom, this,
            [manager](qulonglong schoolId, qulonglong classId, qulonglong courseId,
                      const QString &alias) {
                // A guest start has no course name, puts the alias where the other starts pass an
                // empty string, and does not force entry.
                const StartupClassroomParams params(classId, RoomTypeGuest, QString(), schoolId,
                                                    courseId, alias, false, true, true, nullptr);
                manager->startupClassroom(params, nullptr);
            },
            Qt::DirectConnection);
    // Set after all three connections, so that a second call cannot add duplicates and start a
    // class twice for one signal.
    g_launchConnected = true;
}

void ImSignalObject::startLocalClassroom(IClassRoomMgr *manager, const LocalStartRequest &request)
{
    // Other room types skip the device check altogether.
    if (request.type != RoomTypePrepareLesson) {
        directStartClassroom(manager, request);
        return;
    }

    // The lesson may be missing for this class; the null test below then counts it as not the
    // user's own.
    const OrvEngine::ClassLessonInfoPtr lesson
            = OrvEngine::CourseEngine::instance()->lessonByClassId(request.classId);
    const bool preparesOwnLesson = lesson && lesson->lessonIdentity == kPreparingTeacherIdentity;
    // A missing setting counts as true, so the preparation check applies by default.
    const bool newPackage = OrvSettings::instance(QString())
                                    ->getBackgroundConfig(kUseNewPrepareLessonPackageKey, true)
                                    .toBool();
    // Exactly 1 switches the feature on; a missing value reads as 0, and 2 would count as off too.
    const bool prepPackageFeature = OrvEngine::CoreEngine::instance()
                                            ->featureConfigValue(kPrepPackageFeatureKey, 0)
                                            .toInt()
            == 1;

    // Either switch is enough to ask for the check, but identity 4 overrides both. With the
    // setting false and the feature at 1, a lesson of identity 4 starts directly, while one of
    // another identity goes to startPrepareLesson.
    if ((!newPackage && !prepPackageFeature) || preparesOwnLesson) {
        directStartClassroom(manager, request);
        return;
    }
    startPrepareLesson(manager, request);
}

void ImSignalObject::startPrepareLesson(IClassRoomMgr *manager, const LocalStartRequest &request)
{
    // A pending command answers for the class it was made for; reusing it
    // for another class would start that first class on its answer.
    if (m_prepareLessonCommand && m_prepareLessonClassId != request.classId)
        dropPrepareLessonCommand();

    // Signals are connected only when a command is created. A repeated request for the same class
    // asks again through the existing command, without doubling its handlers.
    if (!m_prepareLessonCommand) {
        auto *command = new CommandPrepareLesson(OrvEngine::CoreEngine::instance()->currentUid(),
                                                 request.classId, this);
        m_prepareLessonCommand = command;
        m_prepareLessonClassId = request.classId;
        // The lambdas copy the request because the answer arrives after the caller's reference may
        // be gone. They also carry the command, which lets the handler tell a current answer from
        // an outdated one.
        connect(command, &CommandPrepareLesson::checkTimeOut, this,
                [this, manager, command, request] {
                    onPrepareLessonTimeOut(manager, command, request);
                });
        connect(command, &CommandPrepareLesson::otherDeviceInPrepareLesson, this,
                [this, manager, command, request] {
                    onOtherDeviceInPrepareLesson(manager, command, request);
                });
    }
    m_prepareLessonCommand->requestEnterPrepareLesson();
}

// No answer in time does not block the user: the class starts as if no other device were preparing
// it.
void ImSignalObject::onPrepareLessonTimeOut(IClassRoomMgr *manager, CommandPrepareLesson *command,
                                            const LocalStartRequest &request)
{
    if (m_prepareLessonCommand != command)
        return;
    qCInfo(lcHub) << "lesson preparation check timed out, starting class" << request.classId;
    // Dropping comes first, so no command is pending any more while the manager starts the class.
    dropPrepareLessonCommand();
    directStartClassroom(manager, request);
}

void ImSignalObject::onOtherDeviceInPrepareLesson(IClassRoomMgr *manager,
                                                  CommandPrepareLesson *command,
                                                  const LocalStartRequest &request)
{
    if (m_prepareLessonCommand != command)
        return;

    using Box = ThemeMessageBox<1>;
    Box *box = Box::create(nullptr, textById("ID_Information"),
                           textById("ID_ReplacePrepareWithThisDevice"),
                           OrvMessageBox::Ok | OrvMessageBox::Cancel, OrvMessageBox::Ok, {});
    box->button(OrvMessageBox::Ok)->setText(textById("ID_Replace"));
    // The command can be deleted while the box is open. QPointer then turns null, where a raw
    // pointer would dangle.
    const QPointer<CommandPrepareLesson> own(command);
    Box::connectAndOpen(box, this,
                        [this, manager, own, request](OrvMessageBox::StandardButton button) {
                            // Another start may have replaced the command
                            // while the box was open.
                            if (!own || m_prepareLessonCommand != own)
                                return;
                            // OK takes the lesson over from the other device and starts it here.
                            // Any other button starts nothing.
                            if (button == OrvMessageBox::Ok) {
                                own->requestKickOutPrepareLesson();
                                directStartClassroom(manager, request);
                            }
                            // Both replies end the command, so the next request for this class
                            // creates a new one and runs the check again.
                            dropPrepareLessonCommand();
                        });
}

void ImSignalObject::dropPrepareLessonCommand()
{
    if (m_prepareLessonCommand) {
        // Answers may still be on their way; disconnecting keeps them from reaching the hub.
        // Deletion is deferred because this can run inside a handler of the command's own signal.
        m_prepareLessonCommand->disconnect(this);
        m_prepareLessonCommand->deleteLater();
    }
    m_prepareLessonCommand = nullptr;
    m_prepareLessonClassId = 0;
}

void ImSignalObject::directStartClassroom(IClassRoomMgr *manager, const LocalStartRequest &request)
{
    StartupClassroomParams params(request.classId, request.type, request.courseName,
                                  request.schoolId, request.courseId, QString(), false, true, true,
                                  nullptr);
    // The weike pod travels inside the parameters here, and the separate pod argument stays null.
    params.setWeiKePod(request.weikePod);
    manager->startupClassroom(params, nullptr);
}
