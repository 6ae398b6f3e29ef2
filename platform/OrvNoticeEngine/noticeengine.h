#pragma once

#include <QObject>
#include <QString>

namespace OrvEngine {

// The notice engine: friend requests and class notices waiting for the
// user, and the server's own notices. Only the unread count is kept here.
class NoticeEngine : public QObject
{
    Q_OBJECT
public:
    static NoticeEngine *instance();

    int unreadNoticeCount() const { return m_unread; }
    // Stores the count; emit updateUnreadNoticeCount to announce it.
    void setUnreadNoticeCount(int count) { m_unread = count; }

Q_SIGNALS:
    void updateUnreadNoticeCount();
    // The server is down for maintenance: the notice to show, and whether
    // it came while logging in.
    void signalServerInMaintenance(const QString &hintText, bool isFirstLogin);

private:
    NoticeEngine() = default;

    int m_unread = 0;
};

} // namespace OrvEngine
