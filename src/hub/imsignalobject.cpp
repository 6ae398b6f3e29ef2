/*
 * Keeps the hub's single instance and the small pieces of state that modules leave there for one
 * another. The setters store a value; those for the lesson count and screen sharing also emit a
 * signal. Guidance texts are read from the settings on first use and kept in a map, which each
 * save writes back whole. Two methods report avatar and nickname changes to OrvTrack.
 */
#include "hub/imsignalobject.h"

#include "hub/hublogging.h"

#include "orvsettings.h"
#include "orvtrack.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// These names are the stored format: after changing one, texts saved by earlier runs are no longer
// found.
const QString kUserGuidanceInfoKey = QStringLiteral("UserGuidanceInfo");
const QString kClusterIdField = QStringLiteral("clusterId");
const QString kWelcomesField = QStringLiteral("welcomes");

} // namespace

ImSignalObject *ImSignalObject::m_instance = nullptr;

ImSignalObject *ImSignalObject::instance()
{
    if (!m_instance)
        m_instance = new ImSignalObject();
    return m_instance;
}

// Pointers taken from instance() before this are dangling afterwards. A later instance() makes a
// new hub with default state, which reads the guidance texts again.
void ImSignalObject::release()
{
    delete m_instance;
    m_instance = nullptr;
}

ImSignalObject::ImSignalObject(QObject *parent)
    : QObject(parent)
{
    connectMediaManager();
    // Signals carrying this type cross threads in the client.
    qRegisterMetaType<QSharedPointer<QVariant>>("QSharedPointer<QVariant>");
}

ImSignalObject::~ImSignalObject() = default;

void ImSignalObject::setLessonCount(int count)
{
    m_lessonCount = count;
    // Emitted on every call: listeners refresh on the call itself.
    Q_EMIT lessonCountChanged(count);
}

// Flags add up as bits: share tool (0x01) and homework (0x04) give 0x05, and testSendChatWith
// answers true for both. Clearing drops them all at once.
void ImSignalObject::flagSendChatWith(SendChatFlag flag)
{
    m_sendChatFlags |= flag;
}

bool ImSignalObject::testSendChatWith(SendChatFlag flag) const
{
    return (m_sendChatFlags & flag) != 0;
}

void ImSignalObject::clearSendChatWidthFlag()
{
    m_sendChatFlags = 0;
}

void ImSignalObject::setMicrolectureInfoData(const QUrl &url)
{
    m_microlectureInfoData = url;
}

void ImSignalObject::setHuionSdkWidget(QWidget *widget)
{
    m_huionSdkWidget = widget;
}

void ImSignalObject::setScreenSharingState(bool isScreenSharing)
{
    if (m_isScreenSharing == isScreenSharing)
        return;
    // Stored before the signal, so a directly connected slot that asks isScreenSharing() gets the
    // new value.
    m_isScreenSharing = isScreenSharing;
    Q_EMIT screenSharingStateChange(isScreenSharing);
}

void ImSignalObject::setMultiSelectingState(bool isMultiSelecting)
{
    m_isMultiSelecting = isMultiSelecting;
}

void ImSignalObject::saveUserGuidanceClusterInfo(quint64 clusterId, const QString &welcomes)
{
    ensureUserGuidanceLoaded();
    // Replaces an earlier text of the same class.
    m_userGuidanceInfo.insert(clusterId, welcomes);

    QJsonArray array;
    for (auto it = m_userGuidanceInfo.cbegin(); it != m_userGuidanceInfo.cend(); ++it) {
        QJsonObject entry;
        // Written as text because a JSON number is commonly read as a double, exact for whole
        // numbers only up to 2^53: 9007199254740993 would come back as 9007199254740992.
        entry.insert(kClusterIdField, QString::number(it.key()));
        entry.insert(kWelcomesField, it.value());
        array.append(entry);
    }
    const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Indented);
    OrvSettings::instance(QString())->setSetting(kUserGuidanceInfoKey, QString::fromUtf8(json));
}

// When nothing is stored for the class, the answer is false and welcomes keeps its value. An empty
// text that was stored still answers true.
bool ImSignalObject::loadUserGuidanceClusterInfo(quint64 clusterId, QString &welcomes)
{
    ensureUserGuidanceLoaded();
    const auto it = m_userGuidanceInfo.constFind(clusterId);
    if (it == m_userGuidanceInfo.cend())
        return false;
    welcomes = it.value();
    return true;
}

void ImSignalObject::ensureUserGuidanceLoaded()
{
    if (m_userGuidanceLoaded)
        return;
    // Marked first: a value that cannot be read is not retried while this
    // hub lives.
    m_userGuidanceLoaded = true;

    const QString stored = OrvSettings::instance(QString())
                                   ->getSetting(kUserGuidanceInfoKey, QVariant())
                                   .toString();
    // Nothing saved yet is the normal first run, so it is not logged.
    if (stored.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcHub) << "unreadable" << kUserGuidanceInfoKey << error.errorString();
        return;
    }
    // Valid JSON that is no array gives an empty one here, and nothing is loaded.
    const QJsonArray array = doc.array();
    for (const QJsonValue &value : array) {
        const QJsonObject entry = value.toObject();
        // A missing or non-decimal id is read as 0.
        const quint64 id = entry.value(kClusterIdField).toString().toULongLong(nullptr, 10);
        m_userGuidanceInfo.insert(id, entry.value(kWelcomesField).toString());
    }
}

// Ids form a set: flagging one twice is the same as once, and a single clean removes it.
void ImSignalObject::flagWeChatCallBackForLmsFlags(quint64 id)
{
    m_weChatCallBackForLmsFlags.insert(id);
}

void ImSignalObject::cleanWeChatCallBackForLmsFlags(quint64 id)
{
    m_weChatCallBackForLmsFlags.remove(id);
}

bool ImSignalObject::testWeChatCallBackForLmsFlags(quint64 id) const
{
    return m_weChatCallBackForLmsFlags.contains(id);
}

void ImSignalObject::setCreatedCourseInfo(quint64 courseId, const OrvEngine::ClusterID &clusterId)
{
    m_createdCourseId = courseId;
    m_createdCourseClusterId = clusterId;
}

// Before the first setCreatedCourseInfo, courseId comes back as 0 and clusterId as a
// default-constructed value.
void ImSignalObject::getCreatedCourseInfo(quint64 &courseId, OrvEngine::ClusterID &clusterId) const
{
    courseId = m_createdCourseId;
    clusterId = m_createdCourseClusterId;
}

// failReason is reported only for a failure and ignored on success. The setting_method texts are
// values in the tracked data, so changing one changes what is recorded.
void ImSignalObject::trackSetAvatar(bool isSystemAvatar, bool isSuccess, const QString &failReason)
{
    QVariantMap fields;
    fields.insert(QStringLiteral("setting_method"),
                  isSystemAvatar ? QStringLiteral("系统生成默认") : QStringLiteral("主动上传"));
    fields.insert(QStringLiteral("is_success"), isSuccess);
    if (!isSuccess)
        fields.insert(QStringLiteral("fail_reason"), failReason);
    OrvTrack::instance()->track(QStringLiteral("Setavatar"), fields);
}

void ImSignalObject::trackSetNickName(bool isSuccess, const QString &failReason)
{
    QVariantMap fields;
    fields.insert(QStringLiteral("setting_method"), QStringLiteral("主动"));
    fields.insert(QStringLiteral("is_success"), isSuccess);
    if (!isSuccess)
        fields.insert(QStringLiteral("fail_reason"), failReason);
    OrvTrack::instance()->track(QStringLiteral("Setnickname"), fields);
}

// Lets other code raise the signal by calling or connecting to this slot.
void ImSignalObject::onClassroomWindowActivated()
{
    Q_EMIT classroomWindowActivated();
}
