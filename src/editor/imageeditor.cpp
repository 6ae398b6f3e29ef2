/*
 * Builds and runs the picture editor window, of which instance() keeps one at a time. showImage
 * prepares that window for each new picture: it records the origin, changes the window's parent if
 * needed, loads the picture, resets the pen, then sizes and fits. Button slots track the click and
 * pass the work to the viewer or to EditTool, which reports completed saves back through
 * saveSuccess. m_fromIm separates openings from messaging from the others and decides the window
 * type, the tracking fields and where the "copied" notice appears.
 */
#include "editor/imageeditor.h"

#include "canvas/imageviewer.h"
#include "editor/editorlogging_p.h"
#include "editor/edittool.h"
#include "hub/textbyid.h"

#include "extension.h"
#include "fontboxinim.h"
#include "framelessmanager.h"
#include "iimmgr.h"
#include "model.h"
#include "orvpainter.h"
#include "orvtrack.h"
#include "orvutilsscreen.h"
#include "simplemessagepopup.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

// A QPointer, because showImage can make the window a child of another one that later destroys it.
// The pointer then turns null and instance() builds a new editor.
QPointer<ImageEditor> ImageEditor::m_pInstance;

QPointer<ImageEditor> ImageEditor::instance()
{
    if (!m_pInstance)
        m_pInstance = new ImageEditor;
    return m_pInstance;
}

// Deletes the window immediately and not through the event loop, so it must not be called from
// code running inside one of the editor's own slots.
void ImageEditor::release()
{
    delete m_pInstance.data();
    m_pInstance = nullptr;
}

ImageEditor::ImageEditor()
    : QWidget(nullptr)
{
    setWindowTitle(textById("ID_imageeditor_PictureEditing"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    installEventFilter(this);
    setMinimumSize(600, 496);

    // Must come before EditTool is created, because its constructor connects to signals of the
    // viewer made in here.
    initUi();

    m_editTool = new EditTool(this, m_viewer);
    m_editTool->setPenBox(m_penBox);
    m_editTool->setEraserMenu(m_eraserMenu);
    m_editTool->setTextBox(m_textBox);
    m_editTool->setShotMenu(m_shotMenu);
    m_editTool->setSelectMenu(m_selectMenu);
    // Emitted for files saved locally and for finished cloud uploads alike, so both are tracked
    // the same way.
    connect(m_editTool, &EditTool::saveSuccess, this, &ImageEditor::onSaveSuccess);

    installFrameless();
    // Last: the frameless handle re-polishes the whole window, and every
    // image the style sheet names is read again then.
    QFile styleSheet(QStringLiteral(":/im/qss/ChatList/ImageEditor.qss"));
    if (styleSheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
}

// EditTool is created without a QObject parent, so the automatic deletion of children does not
// cover it.
ImageEditor::~ImageEditor()
{
    // Before the widgets it points at.
    delete m_editTool;
    m_editTool = nullptr;
}

// Works on the current native window, so it has to run again whenever setParent has replaced that
// window.
void ImageEditor::installFrameless()
{
    QWindow *handle = FramelessManager::createWindowHandle(this);
    FramelessManager::Options options;
    options.resizeBorderWidth = 0;
    options.shadow = false;
    options.snapToScreenEdges = true;
    options.movableArea = [this](const QPoint &point) { return isMovable(point); };
    FramelessManager::addWindow(handle, options);
}

// The point is in window coordinates. It can be compared directly because both bars are direct
// children of the window, so their geometry uses the same origin.
bool ImageEditor::isMovable(const QPoint &point) const
{
    return m_titleBar->geometry().contains(point) || m_footBar->geometry().contains(point);
}

void ImageEditor::initUi()
{
    initTitleBar();
    initContentWidget();
    initToolBar();
    // The painter tools stay out of the layout below; resizeEvent places them over the viewer.
    initPainterToolBar();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_titleBar);
    auto *line = new QLabel(this);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background-color:#EBEBEB; border: none;"));
    layout->addWidget(line);
    layout->addWidget(m_viewer);
    layout->addWidget(m_footBar);
}

void ImageEditor::initTitleBar()
{
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    m_titleBar->setFixedHeight(48);
    auto *layout = new QHBoxLayout(m_titleBar);
    layout->setContentsMargins(20, 0, 16, 0);
    layout->setSpacing(2);

    m_titleLabel = new QLabel(m_titleBar);
    m_titleLabel->setObjectName(QStringLiteral("m_titleLabel"));
    // The picture's name, often a server's file name: shown as written.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLabel->setFocusPolicy(Qt::NoFocus);
    m_titleLabel->setStyleSheet(QStringLiteral(
            "QLabel{background-color: #FFFFFF; color: #232323; font-size: 16px;font-weight:500;}"));
    layout->addWidget(m_titleLabel);
    // The stretch keeps the title at the left and pushes the buttons added after it to the right
    // edge.
    layout->addStretch();

    auto titleButton = [this, layout](const QString &name) {
        auto *button = new QPushButton(m_titleBar);
        button->setObjectName(name);
        button->setFixedSize(30, 24);
        button->setCursor(Qt::PointingHandCursor);
        // Without focus, a click on these buttons does not take the keyboard away from the widget
        // that has it.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
        return button;
    };
    m_minBtn = titleButton(QStringLiteral("m_minBtn"));
    m_maxBtn = titleButton(QStringLiteral("m_maxBtn"));
    QPushButton *close = titleButton(QStringLiteral("closeBtn"));
    connect(m_minBtn, &QPushButton::clicked, this, &ImageEditor::minBtnSlot);
    connect(m_maxBtn, &QPushButton::clicked, this, &ImageEditor::maxBtnSlot);
    connect(close, &QPushButton::clicked, this, &ImageEditor::closeBtnSlot);
}

void ImageEditor::initContentWidget()
{
    m_viewer = new ImageViewer(this);
    m_viewer->setObjectName(QStringLiteral("imageViewer"));
    m_viewer->setMoleName(QStringLiteral("ImageEditor"));
    m_viewer->setStyleSheet(
            QStringLiteral("QScrollArea#imageViewer{background-color:#FAFAFA;border:none;}"));
    m_viewer->setIsOnline(false);
    m_viewer->setAuthority(true);
    m_viewer->setEnableEdit(true);
    m_viewer->setIsInClassroom(false);
    m_viewer->setHomeworkIsTeacher(true);
    m_viewer->setBoardUseType(BoardUseType(2));
    // EditTool connects to the same signals later, and both connections are queued, so for each
    // capture this window's slot runs before EditTool's.
    connect(m_viewer, &ImageViewer::signalShotFinished, this, &ImageEditor::onShotFinished,
            Qt::QueuedConnection);
    connect(m_viewer, &ImageViewer::signalShotCanceled, this, &ImageEditor::onShotCanceled,
            Qt::QueuedConnection);
}

void ImageEditor::initToolBar()
{
    m_footBar = new QWidget(this);
    m_footBar->setObjectName(QStringLiteral("footBar"));
    m_footBar->setFixedHeight(48);
    auto *layout = new QHBoxLayout(m_footBar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->setAlignment(Qt::AlignCenter);

    // Builds one button of the bottom bar and wires its click to the given member function. The
    // caller adds it to a layout.
    auto footButton = [this](QWidget *parent, const QString &name, bool focus,
                             void (ImageEditor::*slot)()) {
        auto *button = new QPushButton(parent);
        button->setObjectName(name);
        button->setFixedSize(30, 30);
        if (!focus)
            button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, slot);
        return button;
    };

    // The adapt and restore buttons share this fixed 30 x 30 place. setRestoreBtnVisible shows one
    // of them at a time, so the rest of the bar does not shift.
    auto *holder = new QWidget(m_footBar);
    holder->setFixedSize(30, 30);
    auto *holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    m_btnAdapt = footButton(holder, QStringLiteral("btnAdapt"), true, &ImageEditor::onAdapt);
    m_btnAdapt->setToolTip(textById("ID_AdaptiveImageSize"));
    m_btnRestore = footButton(holder, QStringLiteral("btnRestore"), false, &ImageEditor::onRestore);
    holderLayout->addWidget(m_btnAdapt);
    holderLayout->addWidget(m_btnRestore);
    layout->addWidget(holder);

    m_btnZoomout
            = footButton(m_footBar, QStringLiteral("btnZoomout"), false, &ImageEditor::onZoomout);
    m_btnZoomin = footButton(m_footBar, QStringLiteral("btnZoomin"), false, &ImageEditor::onZoomin);
    QPushButton *rotate
            = footButton(m_footBar, QStringLiteral("btnRotate"), false, &ImageEditor::onRotate);
    m_btnShare = footButton(m_footBar, QStringLiteral("btnShare"), false, &ImageEditor::onShare);
    QPushButton *save
            = footButton(m_footBar, QStringLiteral("btnSave"), false, &ImageEditor::onSave);
    QPushButton *cloud = footButton(m_footBar, QStringLiteral("btnSaveToCloud"), true,
                                    &ImageEditor::onSaveToCloud);
    for (QPushButton *b : { m_btnZoomout, m_btnZoomin, rotate, m_btnShare, save, cloud })
        layout->addWidget(b);
    setRestoreBtnVisible(true);

    // Not added to the layout, so the other buttons stay centred in the bar; resizeEvent puts this
    // one at the right end.
    m_finishBtn = new QPushButton(textById("ID_Done"), m_footBar);
    m_finishBtn->setObjectName(QStringLiteral("m_finishBtn"));
    m_finishBtn->setFixedSize(86, 30);
    connect(m_finishBtn, &QPushButton::clicked, this, &ImageEditor::finishBtnSlot);
}

void ImageEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Neither the painter tools nor the finish button is managed by a layout, so both are placed
    // again on every resize. The tools sit at the right edge, centred vertically, and are raised
    // so that the viewer does not cover them.
    m_painterToolWidget->move(width() - m_painterToolWidget->width(),
                              (height() - m_painterToolWidget->height()) / 2);
    m_painterToolWidget->raise();
    // With a bar 800 wide, the 86 x 30 button lands at x = 800 - 86 - 16 = 698 and y = (48 - 30) /
    // 2 = 9.
    m_finishBtn->move(m_footBar->width() - m_finishBtn->width() - 16,
                      (m_footBar->height() - m_finishBtn->height()) / 2);
}

void ImageEditor::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1);
    // The window fills its own background, because a QWidget subclass does not draw one from a
    // style sheet by default.
    painter.fillRect(rect(), QColor(QStringLiteral("#FAFAFA")));
}

void ImageEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Style sheet rules that depend on a property are not evaluated again when it changes, so the
    // button is unpolished and polished to pick up the new state.
    m_maxBtn->setProperty("isMaximized", isMaximized());
    style()->unpolish(m_maxBtn);
    style()->polish(m_maxBtn);
    // The button moves away from under the cursor when the window changes size, and without this
    // it could keep its hover look.
    m_maxBtn->setAttribute(Qt::WA_UnderMouse, false);
    m_maxBtn->update();
}

void ImageEditor::showImage(QString name, const QPixmap &pixmap, bool fromIm, QWidget *parent)
{
    // Keeps the onAdapt call at the end from being tracked as a click by the user; it is set again
    // once the picture is up.
    m_shown = false;
    m_imageName = name;
    m_pixmap = pixmap;
    m_fromIm = fromIm;
    m_parent = parent;

    // The editor becomes a tool window of the parent only when opened from outside messaging with
    // a parent given. In all other cases it is an independent window.
    QWidget *wanted = !fromIm && parent ? parent : nullptr;
    // Clears only the bits for the window type and keeps the other flags, so that the type can be
    // chosen anew.
    Qt::WindowFlags flags = windowFlags() & ~Qt::WindowType_Mask;
    if (wanted) {
        flags |= Qt::Tool;
        flags.setFlag(Qt::WindowStaysOnTopHint,
                      parent->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    } else {
        flags |= Qt::Window;
    }
    // setParent hides the window and replaces its native handle, so it is skipped when nothing
    // changes. showNormal further down makes the window visible again.
    if (parentWidget() != wanted || flags != windowFlags()) {
        setParent(wanted, flags);
        // A new native window: moving by the bars must follow it.
        installFrameless();
    }
    m_btnShare->setVisible(!wanted);

    m_editTool->setImageName(name);
    m_titleLabel->setText(name);
    m_viewer->loadPixmap(QPixmap(pixmap));

    // The same painter may still be there from the previous picture. The unique connection keeps
    // the slot from running twice for one change.
    if (OrvPainterBase::OrvPainter *painter = m_viewer->getPainter())
        connect(painter, &OrvPainterBase::OrvPainter::boardToolNewChanged, this,
                &ImageEditor::onBoardToolNewChanged, Qt::UniqueConnection);

    m_penBox->setShape(0);
    m_penBox->setSize(1);
    m_penBox->setColor(4);
    penBtnSlot();

    // The window gets its size and is shown before onAdapt, because the fit is computed from the
    // size of the viewer.
    adjustDialogSize();
    showNormal();
    raise();
    onAdapt();
    m_shown = true;
}

void ImageEditor::setEntrancePage(QString page)
{
    m_entrancePage = page;
}

void ImageEditor::adjustDialogSize()
{
    // The title bar and the bottom bar, 48 each.
    constexpr int chrome = 96;
    // The screen is chosen by the parent's centre, or by the cursor when there is no parent.
    const QPoint at = m_parent ? m_parent->mapToGlobal(m_parent->rect().center()) : QCursor::pos();
    QScreen *screen = OrvUtils::screen(at);
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1040);
    QSize picture = m_pixmap.size();
    // In an area of 1920 x 1040, a 4000 x 3000 picture is first reduced to fit 1920 x 944, giving
    // 1258 x 944. Four fifths of that make a window of 1006 x (755 + 96) = 1006 x 851, placed at
    // 457, 94 within the area. A 100 x 100 picture gets the lower limits, 600 x 496, which equal
    // the minimum size set in the constructor.
    if (picture.width() > area.width() || picture.height() + chrome > area.height())
        picture = picture.scaled(area.width(), area.height() - chrome, Qt::KeepAspectRatio);
    const int w = qMax(int(picture.width() * 0.8), 600);
    const int h = qMax(int(picture.height() * 0.8), 400) + chrome;
    resize(w, h);
    move(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2);
}

void ImageEditor::minBtnSlot()
{
    showMinimized();
}

void ImageEditor::maxBtnSlot()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void ImageEditor::closeBtnSlot()
{
    OrvTrack::instance()->clearImgEditorTool();
    close();
}

// Exactly one of the two is meant to show: restore while the picture is fitted to the window,
// adapt while it has its actual size.
void ImageEditor::setRestoreBtnVisible(bool flag)
{
    m_btnRestore->setVisible(flag);
    m_btnAdapt->setVisible(!flag);
}

void ImageEditor::adjustRestoreButton()
{
    // At scale 1 the picture already has its actual size, so there is nothing to restore. The
    // small tolerance absorbs floating-point rounding.
    m_btnRestore->setEnabled(qAbs(m_viewer->getImageScale() - 1.0) > 1e-12);
}

void ImageEditor::adjustZoomButton()
{
    m_btnZoomin->setEnabled(m_viewer->getZoominEnableState());
    m_btnZoomout->setEnabled(m_viewer->getZoomoutEnableState());
}

// As with the other scale changes, the buttons are refreshed after the viewer has acted, because
// their state is read from its new scale.
void ImageEditor::onZoomin()
{
    trackToolClick(QStringLiteral("放大"));
    m_viewer->zoominImage(QPoint());
    adjustRestoreButton();
    adjustZoomButton();
}

void ImageEditor::onZoomout()
{
    trackToolClick(QStringLiteral("缩小"));
    m_viewer->zoomoutImage(QPoint());
    adjustRestoreButton();
    adjustZoomButton();
}

void ImageEditor::onRestore()
{
    trackToolClick(QStringLiteral("实际图片大小"));
    setRestoreBtnVisible(false);
    m_viewer->adjustViewerToImageSize();
    adjustRestoreButton();
    adjustZoomButton();
}

void ImageEditor::onAdapt()
{
    // showImage calls this as well, with m_shown false, and that call is not a click.
    if (m_shown)
        trackToolClick(QStringLiteral("自适应图片大小"));
    setRestoreBtnVisible(true);
    m_viewer->adjustImageToViewerSize();
    adjustRestoreButton();
    adjustZoomButton();
}

void ImageEditor::onRotate()
{
    // The click is tracked even if the user then declines to lose the annotations.
    trackToolClick(QStringLiteral("旋转"));
    m_editTool->rotate();
}

void ImageEditor::onShare()
{
    trackToolClick(QStringLiteral("分享"));
    m_editTool->share();
}

void ImageEditor::onSave()
{
    trackToolClick(QStringLiteral("保存本地"));
    // Returns while the file dialog is still open. A completed save is reported later through
    // onSaveSuccess.
    m_editTool->saveAs();
}

void ImageEditor::onSaveToCloud()
{
    trackToolClick(QStringLiteral("上传云盘"));
    m_editTool->saveToCloud();
}

void ImageEditor::finishBtnSlot()
{
    // The copy is taken before the window closes. After that the notice appears over the messaging
    // main window if the picture came from there, and that window is brought to the front;
    // otherwise the notice has no parent window.
    m_editTool->copyImage();
    close();
    IImMgr *im = Extension::instance()->getObject<IImMgr>();
    if (im && m_fromIm) {
        QWidget *mainWindow = im->mainWindow();
        if (!mainWindow)
            return;
        SimpleMessagePopup::popupSimpleMessage(textById("ID_Copied"), mainWindow, 0);
        mainWindow->raise();
        mainWindow->activateWindow();
        return;
    }
    SimpleMessagePopup::popupSimpleMessage(textById("ID_Copied"), nullptr, 0);
}

void ImageEditor::onShotFinished()
{
    selectBtnSlot();
}

void ImageEditor::onShotCanceled()
{
    selectBtnSlot();
}

// Fields shared by the click and save events. School, class and role are added only for openings
// from outside messaging, and only while a Model exists.
QVariantMap ImageEditor::trackFields() const
{
    QVariantMap fields;
    fields.insert(QStringLiteral("entrance_page"), m_entrancePage);
    fields.insert(QStringLiteral("is_from_classroom"), !m_fromIm);
    const QPointer<Model> model = Model::getInstance();
    if (!m_fromIm && model) {
        QVariantMap params;
        model->getCommonTrackParams(params);
        fields.insert(QStringLiteral("school_id"), params.value(QStringLiteral("school_id")));
        // Two values change their key on the way: lesson_id is reported as class_id, and user_type
        // as class_role.
        fields.insert(QStringLiteral("class_id"), params.value(QStringLiteral("lesson_id")));
        fields.insert(QStringLiteral("class_role"), params.value(QStringLiteral("user_type")));
    }
    return fields;
}

void ImageEditor::trackToolClick(QString toolName)
{
    // Clicks are tracked only once setEntrancePage has supplied a page. Saves are reported without
    // this condition.
    if (m_entrancePage.isEmpty())
        return;
    QVariantMap fields = trackFields();
    fields.insert(QStringLiteral("select_method"), QStringLiteral("主动选择"));
    fields.insert(QStringLiteral("tool_name"), toolName);
    OrvTrack::instance()->track(QStringLiteral("ClickEditingPicturesPageToolBtn"), fields);
}

void ImageEditor::onSaveSuccess()
{
    QVariantMap fields = trackFields();
    fields.insert(QStringLiteral("is_success"), true);
    fields.insert(QStringLiteral("save_method"), QStringLiteral("主动保存"));
    OrvTrack::instance()->track(QStringLiteral("SaveEditedPicture"), fields);
}
