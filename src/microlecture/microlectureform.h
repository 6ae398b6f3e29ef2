#pragma once

#include "orvavplayer.h"

#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QSize>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace Ui {
class MicrolectureForm;
}

// Plays one recorded micro-lecture inside the preview window: the video
// with its loading and error pages, the seek slider, play button, times
// and volume, and the finish and continue-recording buttons. It keeps what
// loading learnt for the window: the first frame and the duration.
class MicrolectureForm : public QWidget
{
    Q_OBJECT
public:
    MicrolectureForm(bool dark, QWidget *parent);
    ~MicrolectureForm() override;

    // An empty path changes nothing.
    void setVideoFile(QString path);
    void setVideoSize(QSize size);
    // The error page, as for a player error of code 4 (the argument is not
    // used).
    void showLoadError(int error);
    QImage firstFrameImage() const;
    // Whole seconds; 0 before loading.
    int loadedDuration() const;
    // The room the control bar takes below the video.
    QMargins controlBarMargins() const;
    QWidget *outputWidget() const;
    void setContinueVisible(bool visible);
    void setButtonsDisabled(bool disabled);
    void setControlsEnabled(bool enabled);
    // Playback ends (the window lets go of the form).
    void stopPlaying();

Q_SIGNALS:
    void completeRecord();
    void continueRecording();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private Q_SLOTS:
    void onLoaded();
    void onError(ORVAVPlayerError e);
    void onStateChanged(emPlayState state);
    void onPositionChanged(qlonglong newPos);
    void onPreviewImageParsed(QPixmap pixmap);
    void onStartSeek(int value);
    void onPlayClicked();
    void onVolumeClicked();
    void setCurrentTimeString(int value);
    void onCompleteRecord();

private:
    Ui::MicrolectureForm *ui;
    QStackedLayout *m_pages = nullptr;
    QLabel *m_poster = nullptr;
    OrvAVPlayer *m_player;
    QSize m_videoSize;
    QImage m_firstFrame;
    int m_loadedDuration = 0;
    // An error's page stays until the next load, whatever the player
    // reports meanwhile.
    bool m_failed = false;
};
