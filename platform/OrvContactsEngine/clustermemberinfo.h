#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace OrvEngine {

// One member of a cluster as the cluster lists it.
class ClusterMemberInfo
{
public:
    ClusterMemberInfo() = default;
    explicit ClusterMemberInfo(quint64 uid, const QString &nickname = QString())
        : m_id(uid)
        , m_nickname(nickname)
    { }

    quint64 id() const { return m_id; }
    void setId(quint64 uid) { m_id = uid; }
    // The name the member uses inside this cluster.
    const QString &nickname() const { return m_nickname; }
    void setNickname(const QString &nickname) { m_nickname = nickname; }
    const QString &telephone() const { return m_telephone; }
    void setTelephone(const QString &telephone) { m_telephone = telephone; }
    // The member's role in the class's lessons; 3 and 4 are teaching roles.
    int lessonIdentity() const { return m_lessonIdentity; }
    void setLessonIdentity(int identity) { m_lessonIdentity = identity; }
    // The member's identity in the cluster (255: the owner side); the
    // values are the engine's.
    quint8 identity() const { return m_identity; }
    void setIdentity(quint8 identity) { m_identity = identity; }
    // 0 for a member in good standing; other values (muted, pending...)
    // are the engine's.
    int memberStatus() const { return m_memberStatus; }
    void setMemberStatus(int status) { m_memberStatus = status; }
    // False once the member has left or was removed; the entry is kept for
    // the history of the chat.
    bool isValid() const { return m_valid; }
    void setValid(bool valid) { m_valid = valid; }

private:
    quint64 m_id = 0;
    QString m_nickname;
    QString m_telephone;
    int m_lessonIdentity = 0;
    int m_memberStatus = 0;
    quint8 m_identity = 0;
    bool m_valid = true;
};

using ClusterMemberInfoPtr = std::shared_ptr<ClusterMemberInfo>;
using ClusterMemberInfos = std::vector<ClusterMemberInfoPtr>;

} // namespace OrvEngine
