#pragma once

#include "orvcommon_export.h"

#include "lessoninfo.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class WordWrapLabel;

// The invitation-link tab of the class join panels: a card with the class
// or public course, its join link and who invites, and a button that
// copies the invitation as text. The same text is offered as an e-mail.
class ORVCOMMON_EXPORT ClusterSecretWidget : public QWidget
{
    Q_OBJECT
public:
    // isPublic lays out a public course's lesson; identity 1 means the
    // viewer may not change the class's join setting.
    ClusterSecretWidget(bool isPublic, int identity, QWidget *parent = nullptr);
    ~ClusterSecretWidget() override;

    // A class. Without access the card says the class is not open for
    // joining and offers no copy. schoolId is not used.
    void setClusterData(const QString &joinUrl, const QString &schoolName, const QString &className,
                        const quint64 &clusterId, const quint64 &schoolId, const bool &isAccess);
    // A public course's lesson.
    void setData(const QString &joinUrl, const QString &schoolName, OrvEngine::LessonInfo lesson,
                 qint64 courseId);
    void setInstitutionVisible(bool visible);

    // The invitation as plain text, values in full.
    QString getInlikeData();
    QString getEmailTitle();
    QString getEmailContent();

Q_SIGNALS:
    // The viewer asked to open the class's join settings.
    void onGoToOpenBtnChicked();

public Q_SLOTS:
    // Copies the invitation, only while the copy button is on screen;
    // isButtonClicked records the press as a usage event.
    void copyBtnSlot(bool isButtonClicked);
    void copyBtnSlot();

private:
    QWidget *createClusterInfoBox();
    QWidget *createPublicCourseInfoBox();
    // A parentless container: spacing pixels over widget.
    static QWidget *wrapWithTopSpacing(QWidget *widget, int spacing);
    QLabel *infoRow(const char *textId, const char *rowTemplate, const char *styleSheet);
    void showAvatar(quint64 clusterId, bool publicCourse);
    QString teacherName() const;

    QLabel *m_topicLabel = nullptr;
    QLabel *m_publicClassIdLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_teacherLabel = nullptr;
    QLabel *m_classLabel = nullptr;
    QLabel *m_classIdLabel = nullptr;
    QLabel *m_linkLabel = nullptr;
    WordWrapLabel *m_hintLabel = nullptr;
    QWidget *m_infoBox = nullptr;
    QPushButton *m_copyButton = nullptr;
    QString m_inviterName;
    QString m_joinUrl;
    QString m_schoolName;
    QString m_className;
    OrvEngine::LessonInfo m_lesson;
    QLabel *m_inviterLabel = nullptr;
    QLabel *m_inviteTextLabel = nullptr;
    QLabel *m_avatarLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_institutionLabel = nullptr;
    QWidget *m_institutionLine = nullptr;
    quint64 m_clusterId = 0;
    QString m_publicClassId;
    QWidget *m_notOpenNotice = nullptr;
    bool m_isPublic;
};
