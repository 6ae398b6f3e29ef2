/*
 * Carries out the three steps of the new-user guide. A click signal of the helper reaches its own
 * slot, which asks the signal hub to open what the step needs, records the click for tracking and
 * then emits the signal that the step was clicked.
 */
#include "startup/userguidancehelper.h"

#include "hub/imsignalobject.h"

#include "clusterid.h"
#include "clusterinfo.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "openstudyactivitydetailfromtodopod.h"
#include "orvtrack.h"

#include <QSharedPointer>
#include <QSize>

UserGuidanceHelper *UserGuidanceHelper::getInstance()
{
    static UserGuidanceHelper helper;
    return &helper;
}

UserGuidanceHelper::UserGuidanceHelper()
{
    // The helper listens to its own signals, so whoever emits one sets off the step without
    // calling a slot.
    connect(this, &UserGuidanceHelper::clickedNPCStep1Item, this,
            &UserGuidanceHelper::onClickedNPCStep1Item);
    connect(this, &UserGuidanceHelper::clickedNPCStep2Item, this,
            &UserGuidanceHelper::onClickedNPCStep2Item);
    connect(this, &UserGuidanceHelper::clickedNPCStep3Item, this,
            &UserGuidanceHelper::onClickedNPCStep3Item);
}

UserGuidanceHelper::~UserGuidanceHelper() = default;

void UserGuidanceHelper::onClickedNPCStep1Item(QString url, qulonglong courseId)
{
    const OrvEngine::ClusterID course(courseId, OrvEngine::ClusterTypeClass);
    // Needed for the school id, which the page request below carries as a string next to the
    // course id.
    const OrvEngine::ClusterInfoPtr info
            = OrvEngine::ContactsEngine::instance()->clusterInfoById(course, false);
    // A course the engine does not know has no school to open its page in;
    // the step still counts as taken.
    if (info) {
        // The page's path is joined to the web service as it comes.
        const QString address = OrvEngine::CoreEngine::instance()->getWebBaseUrl() + url;
        Q_EMIT ImSignalObject::instance()->openStudyActivityWidget(
                QSharedPointer<OpenStudyActivityDetailFromToDoPod>::create(
                        nullptr, address, QSize(1080, 720), 0, true,
                        QString::number(info->schoolId()), QString::number(courseId)));
    }
    // Recorded before clickedNPCStep1 goes out, so directly connected receivers run after the
    // tracking call; the other two steps keep the same order.
    trackNPCGuide(1);
    Q_EMIT clickedNPCStep1();
}

void UserGuidanceHelper::onClickedNPCStep2Item(qulonglong courseId)
{
    Q_EMIT ImSignalObject::instance()->signalCreateClusterNotice(
            false, 0, OrvEngine::ClusterID(courseId, OrvEngine::ClusterTypeClass), nullptr);
    trackNPCGuide(2);
    Q_EMIT clickedNPCStep2();
}

void UserGuidanceHelper::onClickedNPCStep3Item(qulonglong courseId)
{
    // The menu signal takes no argument, so the course id is not needed in this step.
    Q_UNUSED(courseId)
    Q_EMIT ImSignalObject::instance()->menuCreateCourse();
    trackNPCGuide(3);
    Q_EMIT clickedNPCStep3();
}

void UserGuidanceHelper::trackNPCGuide(int step)
{
    QString node;
    switch (step) {
    case 1:
        node = QStringLiteral("作业引导");
        break;
    case 2:
        node = QStringLiteral("通知引导");
        break;
    // Step 3 lands here, and so would any number other than 1 and 2: a further step needs its own
    // case, or it is tracked under this node.
    default:
        node = QStringLiteral("建班引导");
        break;
    }
    QVariantMap fields;
    fields.insert(QStringLiteral("trigger_action"), QStringLiteral("点击"));
    fields.insert(QStringLiteral("trigger_nodes"), node);
    // The steps share one event name and one action, so only trigger_nodes tells them apart; step
    // 2, for example, sends 通知引导.
    OrvTrack::instance()->track(QStringLiteral("NPCguide"), fields);
}
