#pragma once

#include "orvcommon_export.h"

#include "lessoninfo.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class HoverPixmapWidget;
class ImagePreviewWidget;
class QLabel;
class QPushButton;
class QRCodeLabel;

// The QR-code tab of the class join panels: a join card with the QR code
// of the join link (or of a lesson's live page), and buttons that save the
// card as a picture or copy it (in live mode: copy the link). It makes no
// requests; the panel that owns it hands it the link and the data.
class ORVCOMMON_EXPORT ClusterQRCodeWidget : public QWidget
{
    Q_OBJECT
public:
    // isPublic lays out a public course's card (lesson rows, smaller code);
    // identity 1 means the viewer may not change the class's join setting;
    // liveMode marks the tab of a lesson's live or playback page.
    ClusterQRCodeWidget(bool isPublic, int identity, QWidget *parent, bool liveMode);
    ~ClusterQRCodeWidget() override;

    // A class. Without access the card shows that the class is not open
    // for joining and offers neither save nor copy. schoolId is not read.
    void setClusterData(quint64 clusterId, const QString &publicClassId, const QString &joinUrl,
                        const QString &institutionName, const QString &className,
                        const quint64 &schoolId, bool isAccess);
    // A public course's lesson; qrText is its join link or live page.
    void setData(const QString &publicClassId, const QString &qrText,
                 const QString &institutionName, OrvEngine::LessonInfo lesson, qint64 courseId);
    void setTipText(QString text);
    void setCopyButtonText(const QString &text);
    void setInstitutionVisible(bool visible);

    // The designed invitation card of a class, at scale (1.64 when saved
    // or copied).
    QPixmap renderInvitationPixmap(double scale);
    // The public-course card laid out at scale and captured without its
    // shadow; null while the tab has no such card.
    QPixmap grabInvitationCard(double scale);

Q_SIGNALS:
    // The viewer asked to open the class's join settings.
    void onGoToOpenBtnChicked();

public Q_SLOTS:
    void copyQrCodeBtnSlot();

private Q_SLOTS:
    void qrCodeTabBtnSlot();
    void invitationTabBtnSlot();
    void saveQrCodeBtnSlot();
    void saveInvitationBtnSlot();
    void copyInvitationBtnSlot();
    void onLookBigImage();
    void onCloseImagePreviewWidget();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeNotOpenOverlay();
    // The look of the two-tab header, for the day it is built.
    void selectHeaderTab(QPushButton *selected, QPushButton *other);
    void showQrCode(const QString &text);
    void showAvatar(quint64 clusterId, bool publicCourse);
    // The save dialog and its checks; empty when there is nothing to save
    // to.
    QString askSaveFileName();
    // Writes image to fileName, remembers the folder and confirms; tells
    // the user when the file could not be written.
    void saveImage(const QPixmap &image, const QString &fileName);
    bool hasInvitationCard();

    QRCodeLabel *m_qrCodeLabel = nullptr;
    QLabel *m_avatarLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_tipLabel = nullptr;
    QLabel *m_institutionLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_durationLabel = nullptr;
    QLabel *m_teacherLabel = nullptr;
    QLabel *m_notOpenLabel = nullptr;
    QPushButton *m_goToSetButton = nullptr;
    // The two-tab header (QR code, invitation card) is not built: these
    // stay null and its slots leave them alone.
    QPushButton *m_qrCodeTabButton = nullptr;
    QPushButton *m_invitationTabButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_copyButton = nullptr;
    QPixmap m_lastCardImage;
    HoverPixmapWidget *m_publicCourseCard = nullptr;
    quint64 m_clusterId = 0;
    QString m_publicClassId;
    QString m_joinUrl;
    QString m_institutionName;
    QString m_className;
    QWidget *m_card = nullptr;
    QWidget *m_notOpenOverlay = nullptr;
    QWidget *m_institutionLine = nullptr;
    QPointer<ImagePreviewWidget> m_previewWindow;
    QPixmap m_qrImage;
    OrvEngine::LessonInfo m_lesson;
    bool m_isPublic;
    bool m_liveMode;
};
