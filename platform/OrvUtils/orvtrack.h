#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

struct OrvTrackEvent
{
    QString name;
    QVariantMap fields;
};

// Usage tracking. The client ships events to its analytics service; here
// every event goes to the log and the latest ones stay readable.
class OrvTrack : public QObject
{
    Q_OBJECT
public:
    static OrvTrack *instance();

    void track(const QString &eventName, const QVariantMap &fields = QVariantMap());
    // The fields of the cloud-file operation about to be tracked; the
    // client's cloud-file report sends them along with its own events.
    void setCloudFileOpParams(const QVariantMap &fields) { m_cloudFileOpParams = fields; }
    QVariantMap cloudFileOpParams() const { return m_cloudFileOpParams; }

    // The page from which the user went on to add contacts to a class;
    // the picker's OK reports it once and clears it.
    QString classContactsForwardPage() const { return m_classContactsForwardPage; }
    void setClassContactsForwardPage(const QString &page) { m_classContactsForwardPage = page; }

    // The most recent events, oldest first (at most recentLimit()).
    QList<OrvTrackEvent> recentEvents() const { return m_recent; }
    void clearRecentEvents() { m_recent.clear(); }
    static constexpr int recentLimit() { return 256; }

    // The page from which the user goes on to open a chat (the search
    // page, a contacts list ...); events of the chat that follows name it
    // as where the user came from.
    void setEnterChatForwardPage(const QString &page) { m_enterChatForwardPage = page; }
    QString enterChatForwardPage() const { return m_enterChatForwardPage; }

    // How many classes and friends the latest share went to; the client's
    // next share event reports them.
    void setShareClassCount(unsigned int count) { m_shareClassCount = count; }
    void setShareFriendCount(unsigned int count) { m_shareFriendCount = count; }
    unsigned int shareClassCount() const { return m_shareClassCount; }
    unsigned int shareFriendCount() const { return m_shareFriendCount; }

    // The page from which the user is forwarding a contact card; the share
    // reports it once and clears it.
    QString shareCardForwardPage() const { return m_shareCardForwardPage; }
    void setShareCardForwardPage(const QString &page) { m_shareCardForwardPage = page; }
    void clearShareCardForwardPage();

    // The image editor's tool choices: the next one is marked automatic
    // (the editor chose it, not the user); clearing forgets the editor's
    // tool state when it closes.
    void setAutoSelectTool(bool automatic) { m_autoSelectTool = automatic; }
    bool autoSelectTool() const { return m_autoSelectTool; }
    void clearImgEditorTool()
    {
        m_autoSelectTool = false;
        ++m_imgEditorToolClears;
    }
    int imgEditorToolClears() const { return m_imgEditorToolClears; }

Q_SIGNALS:
    void tracked(const QString &eventName, const QVariantMap &fields);

private:
    OrvTrack() = default;

    QString m_classContactsForwardPage;

    QList<OrvTrackEvent> m_recent;
    QString m_enterChatForwardPage;
    unsigned int m_shareClassCount = 0;
    unsigned int m_shareFriendCount = 0;
    QString m_shareCardForwardPage;

    bool m_autoSelectTool = false;
    int m_imgEditorToolClears = 0;
    QVariantMap m_cloudFileOpParams;
};
