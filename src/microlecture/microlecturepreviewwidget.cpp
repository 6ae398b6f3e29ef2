/*
 * Wraps one player form in a frameless window, passes the client's calls on to it and turns touch
 * gestures into window geometry. The constructor builds the form without a file, and later calls
 * hand it the recorded video. A video size becomes a window size in two steps: the form's control
 * bar margins are added first, then the layout margins and the title bar. The form is held by a
 * guarded pointer, so once it is released the forwarding calls do nothing and the getters return
 * empty values.
 */
#include "microlecture/microlecturepreviewwidget.h"

#include "hub/textbyid.h"
#include "microlecture/microlectureform.h"
#include "microlecture/microlecturelogging_p.h"

#include "ui_microlecturepreviewwidget.h"

#include "commoneventfilter.h"
#include "framelessmanager.h"
#include "orvgesture.h"
#include "orvutilsui.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

MicrolecturePreviewWidget::MicrolecturePreviewWidget(bool dark, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MicrolecturePreviewWidget)
    , m_dark(dark)
{
    ui->setupUi(this);
    // Closing destroys the window, so it has to be created with new, and a caller must not use its
    // pointer after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

    ui->label_filename->setText(textById("ID_microlecturepreview_MicrolecturePreview"));
    OrvUtils::styleBold(ui->label_filename);
    ui->widget_central->grabGesture(Qt::PinchGesture);

    // Both branches below replace the window size this call sets, but the minimum size it derives
    // from 672 x 378 stays in force.
    setCentralWidget(createMicroRecordForm(QString(), QString(), true, QSize(672, 378)));

    // Modality has to be chosen before the window is shown; on a visible window it would wait for
    // the next show.
    setWindowModality(Qt::ApplicationModal);
    ui->btn_max->hide();
    ui->btn_min->hide();

    if (dark) {
        ui->widget_title->setProperty("light", false);
        ui->label_filename->setProperty("light", false);
        ui->widget_title->setFixedHeight(26);
        // clang-format off
        ui->btn_close->setStyleSheet(QStringLiteral("QPushButton{padding:4px;image: url(:/images/TitleBar/widget_close.svg);}QPushButton:hover {image: url(:/images/TitleBar/widget_close_hover.svg);}"));
        // clang-format on
        ui->btn_close->setFixedSize(24, 24);
        ui->label_filename->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        resize(672, 492);
    } else {
        ui->widget_title->setProperty("light", true);
        ui->label_filename->setProperty("light", true);
        ui->widget_title->setFixedHeight(40);
        resize(672, 523);
    }

    OrvGesture::grab(ui->widget_central, OrvGesture::GestureType(0x4000), nullptr);
    // Deltas are whole pixels; a source reporting fractions rounds them.
    connect(OrvGesture::instance(), &OrvGesture::scalePanned, this,
            [this](QObject *target, QPointF delta) { onScalePanned(target, delta.toPoint()); });
    // The gesture object is shared, so both handlers compare the target with this window's central
    // area before they act.
    connect(OrvGesture::instance(), &OrvGesture::scaleUpdated, this,
            [this](QObject *target, double horizontal, double vertical) {
                onScaleUpdated(target, horizontal, vertical);
            });

    // The native window must exist first: windowHandle() is null for a widget that has not been
    // created yet, and addWindow below needs it.
    FramelessManager::createWindowHandle(this);
    FramelessManager::Options options;
    // Read after the branches above have fixed the title bar, so this is 26 when dark and 40
    // otherwise.
    options.resizeBorderWidth = ui->widget_title->height();
    options.shadow = dark;
    options.snapToScreenEdges = true;
    FramelessManager::addWindow(windowHandle(), options);
}

MicrolecturePreviewWidget::~MicrolecturePreviewWidget()
{
    delete ui;
}

void MicrolecturePreviewWidget::setMicrolectureInfo(int id, int duration, int collectionId,
                                                    QString collectionName, QString videoFile,
                                                    QString ksbFile, bool showContinue)
{
    Q_UNUSED(id)
    Q_UNUSED(duration)
    Q_UNUSED(collectionId)
    Q_UNUSED(collectionName)
    Q_UNUSED(ksbFile)
    if (m_form)
        m_form->setVideoFile(videoFile);
    setVisibleContinueBtn(showContinue);
}

void MicrolecturePreviewWidget::setMicrolecrureVideoFile(int duration, QString videoFile,
                                                         QString ksbFile, int error)
{
    Q_UNUSED(duration)
    Q_UNUSED(ksbFile)
    if (error != 0) {
        // The new file name is dropped here, so the form keeps the file it had behind the error.
        if (m_form)
            m_form->showLoadError(error);
        return;
    }
    if (m_form)
        m_form->setVideoFile(videoFile);
}

QImage MicrolecturePreviewWidget::getFirstFramImage()
{
    // A null image once the player has been released, so callers should test isNull().
    return m_form ? m_form->firstFrameImage() : QImage();
}

qint64 MicrolecturePreviewWidget::getDuration()
{
    return m_form ? m_form->loadedDuration() : 0;
}

// A form made after releasePlayer() is only a child of the window: the caller still has to pass it
// to setCentralWidget() to have it laid out.
MicrolectureForm *MicrolecturePreviewWidget::createMicroRecordForm(QString videoFile,
                                                                   QString ksbFile,
                                                                   bool showContinue,
                                                                   QSize videoSize)
{
    Q_UNUSED(ksbFile)
    Q_UNUSED(showContinue)
    if (!m_form) {
        m_form = new MicrolectureForm(m_dark, this);
        // Connected only when the form is made. Doing this on every call would stack connections,
        // and one click would then reach the client several times.
        connect(m_form, &MicrolectureForm::completeRecord, this,
                &MicrolecturePreviewWidget::completeRecord);
        connect(m_form, &MicrolectureForm::continueRecording, this,
                &MicrolecturePreviewWidget::continueRecording);
    }
    m_form->setVideoFile(videoFile);
    m_form->setVideoSize(videoSize);
    if (videoSize.width() > 0) {
        const QMargins bar = m_form->controlBarMargins();
        // One factor for both sides keeps the video's proportions. For 672 x 378 it is 300 / 672,
        // about 0.446, which gives a minimum of 300 x 169 (168.75 rounded). A video narrower than
        // 300 is scaled up to that minimum.
        const double toMinimum = 300.0 / videoSize.width();
        const QSize minimum(int(std::lround(videoSize.width() * toMinimum)),
                            int(std::lround(videoSize.height() * toMinimum)));
        // The bar margins are added after scaling because the control bar takes the same room at
        // any video size.
        setCentralSize(sizeAddMargin(videoSize, bar), sizeAddMargin(minimum, bar));
    } else {
        // The minimum size is the video scaled to 300 px wide: without a
        // width there is none, and the window keeps its sizes.
        qCWarning(lcMicrolecture) << "video size without a width:" << videoSize
                                  << "; the window keeps its sizes";
    }
    setDblClickTargetForFullScreen(m_form->outputWidget());
    return m_form;
}

QSize MicrolecturePreviewWidget::sizeAddMargin(QSize size, QMargins margins)
{
    return QSize(size.width() + margins.left() + margins.right(),
                 size.height() + margins.top() + margins.bottom());
}

// Takes sizes of the central area and applies them to the whole window.
void MicrolecturePreviewWidget::setCentralSize(QSize normal, QSize minimum)
{
    QMargins margins = layout()->contentsMargins();
    // The title bar sits above the central area, so its height counts as extra top margin. With
    // layout margins of 0 and a bar of 40, a central area of 672 x 420 needs a window of 672 x
    // 460.
    margins.setTop(margins.top() + ui->widget_title->height());
    resize(sizeAddMargin(normal, margins));
    QSize least = sizeAddMargin(minimum, margins);
    // However small the video's minimum is, the window never gets a limit below 100 x 60.
    least.setWidth(std::max(least.width(), 100));
    least.setHeight(std::max(least.height(), 60));
    setMinimumSize(least);
}

void MicrolecturePreviewWidget::setCentralWidget(QWidget *widget)
{
    auto *central = new QVBoxLayout;
    central->setContentsMargins(0, 0, 0, 0);
    central->setSpacing(0);
    // QWidget::setLayout() refuses a second layout, so the old one has to go first. Deleting a
    // layout leaves its widgets alive: an earlier central widget stays a child and is the caller's
    // to remove.
    delete ui->widget_central->layout();
    central->addWidget(widget);
    // Installing the layout makes the central area the parent of the widget, which is then
    // destroyed with it.
    ui->widget_central->setLayout(central);
}

void MicrolecturePreviewWidget::releasePlayer()
{
    MicrolectureForm *form = m_form.data();
    // Cleared before the form is stopped, so a call that comes back into this window meanwhile
    // finds no form, and a second release returns at once.
    m_form = nullptr;
    if (!form)
        return;
    form->stopPlaying();
    // Hidden now because the form stays alive until its deferred deletion runs.
    form->hide();
    form->deleteLater();
}

void MicrolecturePreviewWidget::setVisibleContinueBtn(bool visible)
{
    if (m_form)
        m_form->setContinueVisible(visible);
}

void MicrolecturePreviewWidget::setVisibleCloseBtn(bool visible)
{
    ui->btn_close->setVisible(visible);
}

void MicrolecturePreviewWidget::setDisabledBtn(bool disabled)
{
    if (m_form)
        m_form->setButtonsDisabled(disabled);
}

void MicrolecturePreviewWidget::onShowMaximized()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

// Connected by its name through setupUi, so renaming the button or this slot breaks the link. The
// click is only reported; closing the window is left to the receiver.
void MicrolecturePreviewWidget::on_btn_close_clicked()
{
    Q_EMIT closeBtnClicked();
}

void MicrolecturePreviewWidget::onGestureResized(int dx1, int dy1, int dx2, int dy2)
{
    QRect moved = geometry().adjusted(dx1, dy1, dx2, dy2);
    // Clipped to the available area, which leaves out task bars and docks.
    moved = moved.intersected(OrvUtils::screen(this)->availableGeometry());
    // A step that makes the window too small is taken back on that axis only. At width 320 with a
    // minimum of 300, dx1 = 10 and dx2 = -20 give 290, and the reversed step restores 320, while a
    // height change may still stand.
    if (moved.width() < minimumWidth())
        moved.adjust(-dx1, 0, -dx2, 0);
    if (moved.height() < minimumHeight())
        moved.adjust(0, -dy1, 0, -dy2);
    setGeometry(moved);
}

void MicrolecturePreviewWidget::setDblClickTargetForFullScreen(QWidget *widget)
{
    // Reusing the form hands in the same video area again: one filter, so
    // one double-click toggles once.
    if (!widget || (m_dblClickFilter && m_dblClickFilter->parent() == widget))
        return;
    // Destroying the old filter also uninstalls it from the widget it watched.
    delete m_dblClickFilter.data();
    // The check above works because the filter is a child of the widget it watches. It also dies
    // with that widget, which empties the guarded pointer.
    m_dblClickFilter
            = new CommonEventFilter(widget, QEvent::MouseButtonDblClick, [](QEvent *event) {
                  // The cast relies on the filter handing over nothing but double-click events,
                  // the type it is created for.
                  return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
              });
    connect(m_dblClickFilter, &CommonEventFilter::eventTriggred, this,
            &MicrolecturePreviewWidget::onShowMaximized);
    widget->installEventFilter(m_dblClickFilter);
}

void MicrolecturePreviewWidget::onScalePanned(QObject *target, const QPoint &delta)
{
    if (target != ui->widget_central)
        return;
    const QRect bounds = OrvUtils::screen(this)->geometry();
    QRect moved = geometry().translated(delta);
    // Panning keeps the size and shifts the window back inside the screen. On a screen with right
    // edge 1919, a 672 wide window at left 1200 panned by 100 would end at 1971, so it is moved to
    // end at 1919, with its left at 1248.
    if (moved.left() < bounds.left())
        moved.moveLeft(bounds.left());
    else if (moved.right() > bounds.right())
        moved.moveRight(bounds.right());
    if (moved.top() < bounds.top())
        moved.moveTop(bounds.top());
    else if (moved.bottom() > bounds.bottom())
        moved.moveBottom(bounds.bottom());
    if (moved != geometry())
        setGeometry(moved);
}

void MicrolecturePreviewWidget::onScaleUpdated(QObject *target, double horizontal, double vertical)
{
    if (target != ui->widget_central)
        return;
    const QRect bounds = OrvUtils::screen(this)->geometry();
    const QRect before = geometry();
    // The factors apply to the current size, so successive updates multiply. A width of 672 with a
    // factor of 1.25 becomes 840; fractions are cut off and the minimum size is the floor.
    const int width = std::max(int(before.width() * horizontal), minimumWidth());
    const int height = std::max(int(before.height() * vertical), minimumHeight());
    QRect scaled(0, 0, width, height);
    // Growing around the old centre keeps the window under the fingers.
    scaled.moveCenter(before.center());
    // Unlike panning, this moves a single edge, so a window that would cross the screen's border
    // gets smaller instead of shifting.
    if (scaled.left() < bounds.left())
        scaled.setLeft(bounds.left());
    else if (scaled.right() > bounds.right())
        scaled.setRight(bounds.right());
    if (scaled.top() < bounds.top())
        scaled.setTop(bounds.top());
    else if (scaled.bottom() > bounds.bottom())
        scaled.setBottom(bounds.bottom());
    if (scaled != before)
        setGeometry(scaled);
}

void MicrolecturePreviewWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass with its own paintEvent gets no style sheet background or border unless
    // it draws this primitive.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void MicrolecturePreviewWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        ui->btn_max->setProperty("maxed", isMaximized());
        // A style sheet rule that depends on a dynamic property is not evaluated again when the
        // property changes; unpolishing and polishing forces it.
        ui->btn_max->style()->unpolish(ui->btn_max);
        ui->btn_max->style()->polish(ui->btn_max);
        ui->btn_max->update();
    }
    QWidget::changeEvent(event);
}
