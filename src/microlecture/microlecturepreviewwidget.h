#pragma once

#include "orvcommon_export.h"

#include <QImage>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class CommonEventFilter;
class MicrolectureForm;

namespace Ui {
class MicrolecturePreviewWidget;
}

// The window in which the client previews a recorded micro-lecture before
// the user completes it or records on: a title bar with a close button
// over the player form. Always on top and application-modal; it deletes
// itself when closed. Two fingers move and resize it; a left double-click
// on the video maximises and restores it. The client decides what the
// finish, continue and close buttons mean.
class ORVCOMMON_EXPORT MicrolecturePreviewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MicrolecturePreviewWidget(bool dark = false, QWidget *parent = nullptr);
    ~MicrolecturePreviewWidget() override;

    // Only the video file and showContinue act; the record's other fields
    // are the client's.
    void setMicrolectureInfo(int id, int duration, int collectionId, QString collectionName,
                             QString videoFile, QString ksbFile, bool showContinue);
    // A non-zero error shows the error page instead of loading.
    void setMicrolecrureVideoFile(int duration, QString videoFile, QString ksbFile, int error);
    QImage getFirstFramImage();
    // Whole seconds.
    qint64 getDuration();
    // The player form, made on the first call and reused, given the file
    // and sized for videoSize (which needs a width).
    MicrolectureForm *createMicroRecordForm(QString videoFile, QString ksbFile, bool showContinue,
                                            QSize videoSize);
    void setCentralWidget(QWidget *widget);
    // The form is let go at once and deleted on a later turn of the event
    // loop, so a receiver of its own signals may call this.
    void releasePlayer();
    void setVisibleContinueBtn(bool visible);
    void setVisibleCloseBtn(bool visible);
    void setDisabledBtn(bool disabled);

Q_SIGNALS:
    void completeRecord();
    void continueRecording();
    void closeBtnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void onShowMaximized();
    void on_btn_close_clicked();
    void onGestureResized(int dx1, int dy1, int dx2, int dy2);
    void setDblClickTargetForFullScreen(QWidget *widget);

private:
    void setCentralSize(QSize normal, QSize minimum);
    QSize sizeAddMargin(QSize size, QMargins margins);
    void onScalePanned(QObject *target, const QPoint &delta);
    void onScaleUpdated(QObject *target, double horizontal, double vertical);

    Ui::MicrolecturePreviewWidget *ui;
    QPointer<MicrolectureForm> m_form;
    bool m_dark;
    // The one double-click filter on the video, whatever number of times
    // the form is made or reused.
    QPointer<CommonEventFilter> m_dblClickFilter;
};
