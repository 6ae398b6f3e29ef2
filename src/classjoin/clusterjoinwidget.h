#pragma once

#include "orvcommon_export.h"

#include "clusterid.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <vector>

class ClusterQRCodeWidget;
class ClusterSecretWidget;
class ContactsSelectViewModel;
class OrvTabWidget;
class QStackedWidget;
class QTimer;
class WaitingSpinnerWidget;

// The panel that invites people into a class or a public course: by
// picking contacts, by copying an invitation link, or by a QR code. The
// client places it in a window of its own; the share-to-chat tool embeds
// it (without a parent) to pick contacts and reads the choice after
// signalAccept. At start it asks the server for the join link and the
// school's identity, reads the school's settings, and follows the
// contacts engine's updates of the class. Widgets go with their parent.
class ORVCOMMON_EXPORT ClusterJoinWidget : public QWidget
{
    Q_OBJECT
public:
    // identity 1: the viewer may not change the class's join setting.
    // isPublic: a public course (link and QR tabs, no contacts); linkOnly:
    // a single live-link QR tab; withLiveLink adds that tab to a public
    // course's.
    ClusterJoinWidget(quint64 schoolId, quint64 clusterId, bool isPublic, bool isAccess,
                      int identity, QWidget *parent = nullptr, bool linkOnly = false,
                      bool withLiveLink = false);
    ~ClusterJoinWidget() override;

    void setTabWidgetIndex(int index);
    int currentIndex() const;
    // Those users are listed but cannot be picked.
    void setDisableUsers(const std::vector<quint64> &uids);
    QList<OrvEngine::ClusterID> getSelectedContacts();
    std::vector<quint64> getSelectedUsers();
    // The third argument is not used.
    void setContactsSelectConfig(int maxChecked, bool selectingCheck, bool unused);
    void clearFilterSchool();
    // Kept for the client's calls; access follows the engines instead.
    void setIsHaveAccess(bool isHaveAccess);
    // The public class id of a public course's lesson; empty for a class.
    QString getSNCode();

Q_SIGNALS:
    // The picker's OK: the choice can be read.
    void signalAccept();
    // The picker's cancel, a failed start-up request, or a school that is
    // not the panel's: whoever embeds the panel closes it.
    void signalReject();
    // The viewer asked to open the class's join settings.
    void onGoToOpenBtnChicked();

protected:
    // Hooks of the live/playback and public-course panels.
    virtual void setUiText();

protected Q_SLOTS:
    virtual void requestData();
    void onGetOpenCourseUrlFinished(QString openCourseUrl, QString openQRCodeUrl, int networkError,
                                    int errorNo, const QString &errorJsonString);
    void onGetSchoolInfo(QByteArray replyJsonData, int networkError, int errorNo,
                         const QString &errorString);
    void getSchoolSettingInfo();
    void getSchoolSettingFinished(qulonglong schoolId, int networkError, int errorNo,
                                  const QString &errorString);
    void requestTimeout();
    void stopLoading();
    void onCurrentChanged(int index);
    void onCourseInfoChanged(qulonglong schoolId, qulonglong courseId);
    void onUpdateClusterInfo(const std::vector<OrvEngine::ClusterID> &clusters);

protected:
    virtual void setUiData();
    void paintEvent(QPaintEvent *event) override;

    void showLoading(const QString &text);
    void initWaitingSpinnerWidget();
    void requestGetSchoolAuthInfo(quint64 schoolId);
    QWidget *createBlankWidget();
    QWidget *createDisableOpenClassWidget(int identity);
    // The picker, the blank page or the not-open page, as the class's
    // access and the picker's contacts decide.
    void choosePage();
    // The warning of a failed request, then signalReject unless the
    // panel went while the warning was open. False when it went.
    bool warnAndReject(const QString &text);
    // Asks for the address of the page where lessonId is watched live or
    // played back; its reply stops the spinner and fills the live link.
    void requestLivePageUrl(quint64 lessonId);
    // Once the join link is known, the automatic copy that waited for it.
    void repeatPendingAutoCopy();
    // The e-mail of the invitation-link tab; empty texts without one.
    QString linkTabEmailTitle() const;
    QString linkTabEmailContent() const;

    WaitingSpinnerWidget *m_spinner = nullptr;
    QTimer *m_timeoutTimer = nullptr;
    QStackedWidget *m_pageStack = nullptr;
    ClusterQRCodeWidget *m_qrCodeTab = nullptr;
    ClusterQRCodeWidget *m_liveQrCodeTab = nullptr;
    ClusterSecretWidget *m_linkTab = nullptr;
    ContactsSelectViewModel *m_picker = nullptr;
    OrvTabWidget *m_tabWidget = nullptr;
    quint64 m_schoolId;
    QString m_schoolName;
    quint64 m_clusterId;
    bool m_isAccess;
    int m_identity;
    bool m_linkOnly;
    QString m_publicClassId;
    QString m_joinLink;
    QString m_joinQrLink;
    QString m_liveLink;
    bool m_isPublic;
    bool m_pendingAutoCopy = false;
};
