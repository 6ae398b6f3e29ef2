#pragma once

#include "orvcommon_export.h"

#include "docshare/onliedocauth.h"
#include "picker/contactsselectviewmodel.h"

#include "clusterid.h"

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QWidget>

#include <vector>

class AbstractItemViewTooltiper;
class DocumentMemberListModel;
class DocumentMemberListViewItem;
class QAbstractItemModel;
class Ui_OrvDocumentShareWidget;

// The pop-up through which a user shares one online document: its QR code
// and link for everyone, and for its owner the link permission (closed,
// view, edit) and the collaborators with theirs. A frameless tool window
// that deletes itself once it loses activation or the screen is touched
// outside it, unless it is busy with a dialog or with the client's
// handling of signalShareToVeltra.
class ORVCOMMON_EXPORT OrvDocumentShareWidget : public QWidget
{
    Q_OBJECT
public:
    // viewOnly keeps the panel view-only even for the owner.
    OrvDocumentShareWidget(quint64 fileId, quint64 ownerUid, bool viewOnly,
                           QWidget *parent = nullptr);
    ~OrvDocumentShareWidget() override;

    // The document's link: its QR code is shown; an empty link changes
    // nothing.
    void setUrl(QString link);
    YDocContacts convertYDocContacts(OnlieDocAuth auth);
    OnlieDocAuth convertOnlieDocAuth(YDocContacts contact);
    // A true flag makes the panel view-only for good; the id is kept.
    void setFromData(bool fromData, quint64 id);
    // The link permission while link sharing is open (1 view, 2 edit),
    // else 0.
    int getPublicType();

Q_SIGNALS:
    void signalClosed();
    // The client shares the document to these targets (none: it asks).
    void signalShareToVeltra(QList<OrvEngine::ClusterID> selectes);

public Q_SLOTS:
    void onEnlargeQRCode();
    void onRefreshBtnClicled();
    void onCopyLink();
    void inviteCollaborators();
    void openSharing();
    void slotOnlineDocAuthInfo(int networkError, int errorNo, const QString &errorString,
                               QString data);
    void slotOnlineDocAddAuth(int networkError, int errorNo, const QString &errorString);
    void slotOnlineDocEditAuth(int networkError, int errorNo, const QString &errorString,
                               QString auth);
    void slotOnlineDocEditFileAuth(int networkError, int errorNo, const QString &errorString,
                                   int auth);
    void onAuthChanged(OnlieDocAuth ydocContacts);
    void onDeleteAuthor(QAbstractItemModel *model, QModelIndex index);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct DocumentAuthInfo
    {
        quint64 authorUid = 0;
        // The link mode the server reported or last accepted.
        int docAuth = 0;
        std::vector<OnlieDocAuth> auths;
    };

    void showTopmostTimps(const QString &text);
    void authorizeDocument(std::vector<YDocContacts> contacts);
    void statisticalCount(int &classes, int &people) const;
    void updateDisplay();
    void requestOnlineDocAuthInfo(QString fileId);
    void requestOnlineDocEditFileAuth(QString fileId, QString linkPermission);
    void requestOnlineDocEditAuth(QString fileId, QString id, QString auth, bool isUser);
    void chooseLinkRow(bool viewable);
    void shareToVeltra(const QList<OrvEngine::ClusterID> &targets);
    // The id the server knows a picked contact by; 0 when the engines do
    // not know it.
    quint64 resolvedId(const OrvEngine::ClusterID &target) const;

    Ui_OrvDocumentShareWidget *ui;
    QString m_url;
    bool sharingOpen = false;
    int publicType = 1;
    DocumentAuthInfo m_documentAuthInfo;
    bool m_busy = false;
    quint64 m_fileId;
    DocumentMemberListModel *m_memberModel = nullptr;
    std::vector<YDocContacts> m_pendingInvitees;
    bool m_autoSend = false;
    // The collaborator of the removal being answered (a reset may have
    // moved or dropped its row since it was asked).
    OnlieDocAuth m_deleteTarget;
    bool m_fromData = false;
    quint64 m_fromDataId = 0;
    bool canManage = false;
    // Owner, not view-only and no setFromData(true): no reply may turn
    // management on where this is false.
    bool m_mayManage = false;
    AbstractItemViewTooltiper *m_tooltiper = nullptr;
    DocumentMemberListViewItem *m_delegate = nullptr;
};
