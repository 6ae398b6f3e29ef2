#pragma once

#include "orvcommon_export.h"

#include "lessoninfo.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QLabel;

// The invitation card of a public course's lesson: a frameless card with
// the lesson, its teacher and length, the public course id and its QR
// code, laid out at a whole-number scale so it can be captured as a
// picture of that size.
class ORVCOMMON_EXPORT HoverPixmapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit HoverPixmapWidget(QWidget *parent = nullptr);
    ~HoverPixmapWidget() override;

    // secondText is kept for the card's callers and not shown.
    void setCardData(QString publicCourseId, QString secondText, QPixmap qrImage, QString idNote,
                     OrvEngine::LessonInfo lesson, QString teacherName, QPixmap teacherAvatar);
    // Sizes and fills the card at the whole part of scale: (220 k + 8) x
    // (336 k + 8) with the 4-pixel shadow margin.
    void updateScaledLayout(double scale);
    int scale() const { return m_scale; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_scale = 1;
    QGraphicsDropShadowEffect *m_shadow;
    QLabel *m_lessonNameLabel;
    QLabel *m_dateLabel;
    QLabel *m_leftTeacherLabel;
    QLabel *m_teacherPixLabel;
    QLabel *m_teacherNameLabel;
    QLabel *m_leftTimeLabel;
    QLabel *m_timeLabel;
    QLabel *m_leftIdLabel;
    QLabel *m_idLabel;
    QLabel *m_idNoteLabel;
    QLabel *m_qrLabel;
    QLabel *m_leftTipLabel;
    QString m_publicCourseId;
    QString m_secondText;
    QPixmap m_qrImage;
    QString m_idNote;
    OrvEngine::LessonInfo m_lesson;
    QString m_teacherName;
    QPixmap m_teacherAvatar;
};
