#pragma once

#include "orvcommon_export.h"

#include "chatmsg.h"
#include "clusterid.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

// The process-wide service through which the library's windows put
// something into chats that the user picks: texts, cards, local files and
// images, forwarded messages. Each share opens the contacts picker, drops
// the chats in which the user is muted, and hands the message to the chat
// engine for every target, making one-to-one chats first for people picked
// from the school and organisation charts. Sends are fire-and-forget: the
// success toast means handed over, not delivered. GUI thread only.
class ORVCOMMON_EXPORT ShareToChatTool : public QObject
{
    Q_OBJECT
public:
    static ShareToChatTool *instance();
    ~ShareToChatTool() override;

    // Picker dialogs open as stay-on-top dialogs while set (for callers
    // that live above other windows, such as the screen capture).
    void setTopMost(bool topMost);

    // The methods that return bool return false when no target was left
    // after picking (cancelled, or all muted) and true once delivery has
    // started.
    void shareText(const QString &text, QWidget *parent);
    // json holds the card's "title", "linkDes", "linkName", "imgUrl",
    // "linkUrl" and "from"; checked are pre-checked in the picker. False
    // also when json is not JSON.
    bool shareLMSActivity(const QString &json, QWidget *parent,
                          const QList<OrvEngine::ClusterID> &checked);
    void shareAssistantMsg(const QString &content, const QString &extra, QWidget *parent);
    // To the caller's targets, without a picker.
    void shareMyCard(const QString &content, const QList<OrvEngine::ClusterID> &targets,
                     QWidget *parent);
    // ids go unchanged with every send; disableUsers are shown in the
    // picker but cannot be picked.
    void shareNoAttachChatMsg(OrvEngine::ChatMsgType type, const QString &content,
                              const QString &extra, const std::vector<quint64> &ids,
                              const std::vector<quint64> &disableUsers, QWidget *parent);
    // As shareNoAttachChatMsg, picking in the class-join panel of the class
    // (tab tabIndex current) instead of the plain picker.
    void shareNoAttachQrCode(OrvEngine::ChatMsgType type, const QString &content,
                             const QString &extra, const std::vector<quint64> &ids,
                             const std::vector<quint64> &disableUsers, quint64 schoolId,
                             quint64 clusterId, int tabIndex, bool isAccess, int notOpenMode,
                             QWidget *parent);
    // The bytes are copied: the caller's buffer may go once this returns.
    void shareAttachChatMsg(OrvEngine::ChatMsgType type, quint64 size, const char *data,
                            const QString &content, const QString &extra, QWidget *parent);
    bool shareLocalFile(const QString &path, QWidget *parent);
    bool shareLocalImageFile(const QString &path, QWidget *parent);
    // Forwards the messages, all in one go per batch of targets.
    bool shareMultiMessages(std::vector<OrvEngine::ChatMsgPtr> messages, QWidget *parent);
    // Records the usage events of sharing an online document (publicType:
    // its link permission); sends nothing.
    void sendShareCDocuments(quint64 fileId, QList<OrvEngine::ClusterID> targets, int publicType);

Q_SIGNALS:
    // The user asked, in the class-join panel, to open the class for
    // joining; emitted on a later turn, after the panel has closed.
    void onGoToOpenBtnChicked();

private Q_SLOTS:
    // The message's extra with its transfer state made that of a shared
    // file; the message itself is not changed.
    QString makeShareExtra(OrvEngine::ChatMsgPtr msg);

private:
    explicit ShareToChatTool(QObject *parent = nullptr);

    // How target delivery ends, beyond sending.
    enum DeliveryOption {
        NoDeliveryOption = 0x0,
        // The counts of classes and friends go to the usage tracker.
        UsageCounts = 0x1,
        // Chats made for chart people are found again by user id rather
        // than by chat id.
        SingleChatLookup = 0x2,
        // The "handed over" toast on the parent.
        SuccessToast = 0x4,
    };
    using SendToTarget = std::function<void(const OrvEngine::ClusterID &target)>;

    QList<OrvEngine::ClusterID> getSelectContacts(const std::vector<quint64> &disableUsers,
                                                  const QList<OrvEngine::ClusterID> &checked,
                                                  QWidget *parent, bool hideSchoolChart,
                                                  bool forwardMode, bool transmitStyle);
    QList<OrvEngine::ClusterID> getQrCodeSelectContacts(const std::vector<quint64> &disableUsers,
                                                        quint64 schoolId, quint64 clusterId,
                                                        int tabIndex, bool isAccess,
                                                        int notOpenMode, QWidget *parent);
    // Drops the targets in which the user is muted, naming them in one
    // warning over parent.
    QList<OrvEngine::ClusterID> removeMutedTargets(QList<OrvEngine::ClusterID> targets,
                                                   QWidget *parent) const;
    bool isMute(const OrvEngine::ClusterID &target) const;
    // Sends to every target in order; chart people without a one-to-one
    // chat get theirs once the contacts engine has made it. send holds its
    // own copy of the payload, as it may run after the caller returned.
    void deliver(const QList<OrvEngine::ClusterID> &targets, const SendToTarget &send, int options,
                 QWidget *toastParent);

    bool m_topMost = false;
};
