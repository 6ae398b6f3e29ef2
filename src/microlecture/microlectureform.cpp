/*
 * Shows a recorded video through OrvAVPlayer and keeps the controls around it in step with the
 * player. setVideoFile() starts loading; the player's signals then drive the rest: onLoaded() sets
 * up the slider and starts playback, onStateChanged() switches the button and the poster, and
 * onError() brings up the error page. User input goes the other way, from slider, button or a
 * press on the picture into seek(), play() and pause(). The m_failed flag is shared by these paths
 * and decides whether a state change may bring the video page back.
 */
#include "microlecture/microlectureform.h"

#include "hub/textbyid.h"
#include "microlecture/microlecturelogging_p.h"

#include "ui_microlectureform.h"

#include "orvsliderstyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOption>

#include <cmath>

namespace {

// These are indexes into m_pages and must match the order of the addWidget() calls in the
// constructor.
enum Page {
    VideoPage = 0,
    ErrorPage = 1,
    LoadingPage = 2,
};

} // namespace

MicrolectureForm::MicrolectureForm(bool dark, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MicrolectureForm)
    , m_player(new OrvAVPlayer(this, QHash<QString, QVariant>()))
{
    ui->setupUi(this);
    ui->widget_play->hide();
    ui->widget_volume->setTheme(VolumeButton::Theme(0));
    ui->widget_errorWidget->setTheme(ErrorWidget::Theme(0));

    // The poster is a child of the output widget but no page of m_pages. It lies over the current
    // page, which is why it is raised by hand and gets its geometry in resizeEvent().
    m_poster = new QLabel(ui->widget_output);
    m_poster->setScaledContents(true);
    m_poster->show();

    ui->pushButton->setText(textById("ID_Stop"));
    ui->pushButton_2->setText(textById("ID_microlecture_Continue"));

    m_player->setUsePcmPlayer(false);
    m_player->setVolume(ui->widget_volume->volume());

    auto *sliderStyle = new OrvSliderStyle;
    // QWidget::setStyle() does not take ownership, so the slider is made the style's parent and
    // deletes it.
    sliderStyle->setParent(ui->horizontalSlider);
    ui->horizontalSlider->setStyle(sliderStyle);

    connect(m_player, &OrvAVPlayer::loaded, this, &MicrolectureForm::onLoaded);
    connect(m_player, &OrvAVPlayer::error, this, &MicrolectureForm::onError);
    connect(m_player, &OrvAVPlayer::stateChanged, this, &MicrolectureForm::onStateChanged);
    connect(m_player, &OrvAVPlayer::positionChanged, this, &MicrolectureForm::onPositionChanged);
    // The picture asked for in onLoaded() arrives here later; until then firstFrameImage() returns
    // a null image.
    connect(m_player, &OrvAVPlayer::imageExtracted, this,
            [this](const QImage &image) { m_firstFrame = image; });
    // valueChanged fires for playback and for dragging alike, so the time label follows both.
    // Seeking hangs on sliderMoved and sliderPressed instead, which setValue() does not emit;
    // otherwise each reported position would make the player seek.
    connect(ui->horizontalSlider, &QSlider::valueChanged, this,
            &MicrolectureForm::setCurrentTimeString);
    connect(ui->horizontalSlider, &QSlider::sliderMoved, this, &MicrolectureForm::onStartSeek);
    // A press that does not move the handle emits no sliderMoved, so it seeks to the current value
    // by itself.
    connect(ui->horizontalSlider, &QSlider::sliderPressed, this,
            [this] { onStartSeek(ui->horizontalSlider->value()); });
    connect(ui->btn_play, &QPushButton::clicked, this, &MicrolectureForm::onPlayClicked);
    connect(ui->widget_volume, &VolumeButton::volumeChanged, m_player,
            qOverload<int>(&OrvAVPlayer::setVolume));
    connect(ui->btn_volume, &QPushButton::clicked, this, &MicrolectureForm::onVolumeClicked);

    ui->widget_play->installEventFilter(this);
    ui->widget_output->installEventFilter(this);

    // A widget holds one layout at a time; with the form's own layout still in place, the stacked
    // layout would not be installed.
    delete ui->widget_output->layout();
    m_pages = new QStackedLayout(ui->widget_output);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_player->widget());
    m_pages->addWidget(ui->widget_errorWidget);
    m_pages->addWidget(ui->widget_loading);

    // There is nothing to seek or play yet; onLoaded() turns the controls on.
    setControlsEnabled(false);
    ui->btn_volume->hide();

    connect(ui->pushButton, &QPushButton::clicked, this, &MicrolectureForm::onCompleteRecord);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &MicrolectureForm::continueRecording);

    ui->widget->setStyleSheet(QStringLiteral("background-color:black;"));
    // clang-format off
    ui->btn_play->setStyleSheet(QStringLiteral(
            "QPushButton{border:none;image:url(:/common/images/common/play-normal.svg);}"
            "QPushButton:hover{image:url(:/common/images/common/play-hover.svg);}"
            "QPushButton[playing=\"true\"]{image:url(:/common/images/common/pause-normal.svg);}"
            "QPushButton[playing=\"true\"]:hover{image:url(:/common/images/common/pause-hover.svg);}"));
    // clang-format on
    // clang-format off
    const QString timeStyle = QStringLiteral("width: 68px;\nheight: 17px;\nfont-size: 12px;\nfont-weight: 400;\ncolor: #B0B0B0;\nline-height: 17px;\n\n");
    // clang-format on
    for (QLabel *label : { ui->label_position, ui->label_4, ui->label_duration })
        label->setStyleSheet(timeStyle);

    if (dark) {
        setProperty("dark", true);
        ui->pushButton_2->setStyleSheet(QStringLiteral(
                "QPushButton{color:#009265;background:transparent;border:1px solid #009265;"
                "border-radius:3px;}"
                "QPushButton:hover{color:#0C8962;border:1px solid #0C8962;}"
                "QPushButton:pressed{color:#00835A;border:1px solid #00835A;}"));
        ui->pushButton->setStyleSheet(QStringLiteral(
                "QPushButton{color:#FFFFFF;background:#009265;border:1px solid #009265;"
                "border-radius:3px;}"
                "QPushButton:hover{background:#0C8962;}"
                "QPushButton:pressed{background:#00835A;}"));
        ui->pushButton->setFixedHeight(24);
        ui->pushButton_2->setFixedHeight(24);
        ui->horizontalLayout_3->setContentsMargins(0, 0, 12, 0);
        ui->horizontalLayout_3->setSpacing(8);
        ui->widget_2->setFixedHeight(44);
    }

    // The first page added became the current one, so the loading page has to be chosen
    // explicitly.
    m_pages->setCurrentIndex(LoadingPage);
}

MicrolectureForm::~MicrolectureForm()
{
    m_player->deleteLater();
    m_player = nullptr;
    // Frees just the struct of pointers; the widgets are children of the form and go with it.
    delete ui;
}

void MicrolectureForm::setVideoFile(QString path)
{
    if (path.isEmpty())
        return;
    // Cleared before the player is touched, so that state changes during the new load can show the
    // video page again.
    m_failed = false;
    m_player->setFile(path);
    m_player->load();
}

void MicrolectureForm::setVideoSize(QSize size)
{
    // Only stored: the poster takes the new proportions at the next resizeEvent().
    m_videoSize = size;
}

// Takes the same path as an error from the player, so the controls are disabled and m_failed is
// set here too.
void MicrolectureForm::showLoadError(int error)
{
    Q_UNUSED(error)
    onError(ORVAVPlayerError(emPlayError(4), QString()));
}

QImage MicrolectureForm::firstFrameImage() const
{
    return m_firstFrame;
}

int MicrolectureForm::loadedDuration() const
{
    return m_loadedDuration;
}

QMargins MicrolectureForm::controlBarMargins() const
{
    return QMargins(0, 0, 0, ui->widget->height());
}

QWidget *MicrolectureForm::outputWidget() const
{
    return ui->widget_output;
}

void MicrolectureForm::setContinueVisible(bool visible)
{
    ui->pushButton_2->setVisible(visible);
}

void MicrolectureForm::setButtonsDisabled(bool disabled)
{
    ui->pushButton->setDisabled(disabled);
    ui->pushButton_2->setDisabled(disabled);
}

void MicrolectureForm::setControlsEnabled(bool enabled)
{
    ui->horizontalSlider->setEnabled(enabled);
    ui->btn_play->setEnabled(enabled);
}

void MicrolectureForm::stopPlaying()
{
    m_player->stop();
}

void MicrolectureForm::onLoaded()
{
    m_pages->setCurrentIndex(VideoPage);
    // The range comes before play(), since a slider cuts values to its range and early positions
    // would be clipped to the old one. It uses the player's own position unit, as values pass to
    // seek() unconverted.
    ui->horizontalSlider->setRange(0, int(m_player->duration()));
    // The cast drops the fraction, so 12.9 is kept as 12.
    m_loadedDuration = int(m_player->durationF());
    ui->label_duration->setText(OrvAVPlayer::formatTime(m_player->duration(), false));
    setControlsEnabled(true);
    m_player->setVolume(ui->widget_volume->volume());
    m_player->play();
    m_player->getImageByPosition(0);
}

void MicrolectureForm::onError(ORVAVPlayerError e)
{
    setControlsEnabled(false);
    // The code and the FFmpeg text go to the log; the page shows a general hint to try again.
    const QString text = textById("ID_QtAVvideoshow_ErrorWithTwoParameter")
                                 .arg(QString::number(int(e.error())), e.ffmpegErrorString());
    qCWarning(lcMicrolecture).noquote() << text;
    ui->widget_errorWidget->setErrorHint(textById("ID_microlectureform_ErrorTryReOpen"));
    m_failed = true;
    m_pages->setCurrentIndex(ErrorPage);
}

void MicrolectureForm::onStateChanged(emPlayState state)
{
    // Any state report ends the loading page, but after an error the error page must stay.
    if (!m_failed)
        m_pages->setCurrentIndex(VideoPage);
    ui->btn_play->setProperty("playing", state == emPlayState(1));
    // A style sheet does not re-evaluate a selector such as [playing="true"] when the property
    // changes; unpolishing and polishing again makes the new icon appear.
    ui->btn_play->style()->unpolish(ui->btn_play);
    ui->btn_play->style()->polish(ui->btn_play);
    ui->btn_play->update();
    if (state == emPlayState(0)) {
        // State 0 moves the slider to its end, unless the user is holding it, and covers the
        // picture with the poster until state 1 hides it.
        onPositionChanged(m_player->duration());
        m_poster->show();
        m_poster->raise();
    } else if (state == emPlayState(1)) {
        m_poster->hide();
    }
}

void MicrolectureForm::onPositionChanged(qlonglong newPos)
{
    // While the handle is held, playback must not pull it away from the user.
    if (!ui->horizontalSlider->isSliderDown())
        ui->horizontalSlider->setValue(int(newPos));
}

void MicrolectureForm::onPreviewImageParsed(QPixmap pixmap)
{
    m_poster->setPixmap(pixmap);
    // In state 1 the pixmap is just stored, so it does not cover the running video;
    // onStateChanged() shows it at state 0.
    if (m_player->state() != emPlayState(1)) {
        m_poster->show();
        m_poster->raise();
    }
}

void MicrolectureForm::onStartSeek(int value)
{
    m_player->seek(value);
}

// Shared by the play button and by presses on the video or the overlay. The overlay is shown only
// when this call has paused the player, and hidden when it starts or resumes it.
void MicrolectureForm::onPlayClicked()
{
    if (!m_player->isPlaying()) {
        m_player->play();
        ui->widget_play->hide();
        return;
    }
    m_player->pause(!m_player->isPaused());
    if (!m_player->isPaused()) {
        ui->widget_play->hide();
        return;
    }
    // The overlay's corner sits 25 px up and left of the video's centre.
    const QRect output = ui->widget_output->rect();
    const QPoint centre(output.width() / 2, output.height() / 2);
    // The overlay becomes a child of the form, so the centre is converted from the output widget's
    // coordinates to the form's, by way of the screen.
    const QPoint inForm = mapFromGlobal(ui->widget_output->mapToGlobal(centre));
    ui->widget_play->setParent(this);
    ui->widget_play->move(inForm - QPoint(25, 25));
    // setParent() hides a widget that changes parents, so show() has to come after it.
    ui->widget_play->show();
    ui->widget_play->raise();
}

void MicrolectureForm::onVolumeClicked() { }

void MicrolectureForm::setCurrentTimeString(int value)
{
    ui->label_position->setText(OrvAVPlayer::formatTime(value, false));
}

void MicrolectureForm::onCompleteRecord()
{
    Q_EMIT completeRecord();
}

bool MicrolectureForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->widget_play && watched != ui->widget_output)
        return QWidget::eventFilter(watched, event);
    // A press toggles playback but is not consumed: returning false lets the widget still receive
    // it.
    if (event->type() == QEvent::MouseButtonPress)
        onPlayClicked();
    return false;
}

void MicrolectureForm::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass does not paint its style sheet background by itself; drawing PE_Widget
    // does that.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void MicrolectureForm::resizeEvent(QResizeEvent *event)
{
    const QSize output = ui->widget_output->size();
    // The poster gets the largest size with the video's proportions that fits, centred. A
    // 1920x1080 video in an 800x600 output gives 800x450 at x 0, y 75. Dividing by 2.0 keeps the
    // half for lround(), so a spare 75 px gives an offset of 38, not 37.
    const QSize poster = m_videoSize.scaled(output, Qt::KeepAspectRatio);
    m_poster->setGeometry(QRect(QPoint(int(std::lround((output.width() - poster.width()) / 2.0)),
                                       int(std::lround((output.height() - poster.height()) / 2.0))),
                                poster));
    QWidget::resizeEvent(event);
}
