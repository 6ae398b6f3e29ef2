/*
 * Shows one picture at a time, with paging, zoom, rotation, saving, sharing, printing and editing.
 * Loads from chat messages, paths, a folder or described files run between openLoad and closeLoad,
 * while a ready pixmap goes through loadPlainPixmap. In each case m_pixmap becomes the picture on
 * view, and m_currentIndex with its list or page count says where paging can go. A chat picture
 * that is not on disk is replaced by a mask until the engine's transfer signals bring the real
 * one. A cloud file's original is fetched by URL, decoded off the GUI thread and shown if m_fileId
 * still names the same file. The action slots test Rules and the file's rights themselves, because
 * both buttons and menu entries lead to them.
 */
#include "imageview/imagepreview.h"

#include "canvas/qrcodescan_p.h"
#include "hub/filedialogs_p.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"
#include "imageview/imageviewlogging_p.h"
#include "imageview/previewwindow_p.h"

#include "canvas/imagefiles_p.h"
#include "cloudpicker/cloudfolderselectwidget.h"
#include "editor/imageeditor.h"
#include "filenames/filenames_p.h"
#include "filenames/privatefiles_p.h"
#include "hub/loadingspinner_p.h"
#include "jsonvalues/jsonnumbers_p.h"
#include "share/sharetochattool.h"

#include "chatinclassengine.h"
#include "coreengine.h"
#include "cosuploadpathprefixpod.h"
#include "filedownloader.h"
#include "filetransferstatus.h"
#include "framelessmanager.h"
#include "model.h"
#include "orgfileauthinfo.h"
#include "orvcustomnormaldialog.h"
#include "orvgesture.h"
#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "orvmenu.h"
#include "orvnetworkresult.h"
#include "orvnetworkutil.h"
#include "orvsettings.h"
#include "orvtrack.h"
#include "orvutilsdownload.h"
#include "orvutilsfiles.h"
#include "orvutilsimage.h"
#include "orvutilsmessagebox.h"
#include "orvutilsui.h"
#include "orvutilsurl.h"
#include "savetoclouddiskwidget.h"
#include "showscalewidget.h"
#include "simplemessagepopup.h"
#include "waitingspinnerwidget.h"
#include "webproxyerror.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#ifdef Q_OS_WIN
#include <windows.h>

#include <shellapi.h>
#endif

using namespace PreviewWindow;
using OrvEngine::ChatInClassEngine;
using OrvEngine::ChatInClassMessagePtr;

// The size limit handed to loadFromPath when a downloaded or cached original is decoded. The path,
// folder and pair loads call loadFromPath without it.
const QSize ImagePreview::m_MaxImageSize(2000, 2000);

namespace {

// Serves both as the width at which the title text is elided and as the label's fixed width, so
// the shortened text fits the label exactly. Change both uses together.
constexpr int kTitleWidth = 470;

// The download button has two looks on one widget: this one before a download and kOpenStyle after
// it. The selectors go by object name, so they work only while createTitleBar names the button
// m_downloadBtn.
const char kDownloadStyle[]
        = "QPushButton#m_downloadBtn{image:url(:/SharingWidget/images/SharingWidget/"
          "download.svg); background:transparent; border:none;}QPushButton#m_downloadBtn:hover{"
          "image:url(:/SharingWidget/images/SharingWidget/download_hover.svg)}QPushButton#"
          "m_downloadBtn:pressed{image:url(:/SharingWidget/images/SharingWidget/"
          "download_pressed.svg)}";

// Set by downloadStatus when a transfer completes and taken back by resetDownloadButton. It must
// change together with m_downloaded, which decides what a click on the button does.
const char kOpenStyle[]
        = "QPushButton#m_downloadBtn{image:url(:/SharingWidget/images/SharingWidget/open.svg); "
          "background:transparent; border:none;}QPushButton#m_downloadBtn:hover{image:url(:/"
          "SharingWidget/images/SharingWidget/open_hover.svg)}QPushButton#m_downloadBtn:pressed{"
          "image:url(:/SharingWidget/images/SharingWidget/open_pressed.svg)}";

// Expects the suffix without its dot, as QFileInfo::suffix gives it. Case does not matter:
// "photo.PNG" yields "PNG", which is lowered to "png" and accepted. A file without a suffix is not
// a picture here.
bool isPictureSuffix(const QString &suffix)
{
    static const QStringList pictures { "jpg", "jpeg", "png", "bmp", "gif", "webp", "tif", "tiff" };
    return pictures.contains(suffix.toLower());
}

#ifdef Q_OS_WIN
// Starts program with parameters through the Windows shell; its failures
// (no such program, the file gone) are not reported.
void shellOpen(const wchar_t *program, const QString &parameters)
{
    // QString::utf16 gives zero-terminated 16-bit units, the width of wchar_t on Windows, so the
    // cast needs no conversion. The pointer stays valid for the call because parameters outlives
    // it.
    ShellExecuteW(nullptr, L"open", program, reinterpret_cast<LPCWSTR>(parameters.utf16()), nullptr,
                  SW_SHOWNORMAL);
}
#endif

// Shows the file selected in its folder.
void showInFolder(const QString &path)
{
#ifdef Q_OS_WIN
    // Explorer wants backslashes, and the quotes keep a path with spaces in one piece: C:/My
    // Pictures/a.png becomes /select,"C:\My Pictures\a.png".
    shellOpen(L"explorer.exe",
              QStringLiteral("/select,\"%1\"").arg(QDir::toNativeSeparators(path)));
#else
    // Opens the folder itself without selecting the file, as QDesktopServices has no call for a
    // selection.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
#endif
}

// Opens a downloaded picture in the system's picture program.
void openDownloadedFile(const QString &path)
{
#ifdef Q_OS_WIN
    // The file is an argument to a fixed program, so its suffix does not decide what gets started.
    // That is why this branch needs no suffix test, unlike the one below.
    shellOpen(L"mspaint.exe", QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path)));
#else
    // The suffix comes from the server's name: only a picture goes to the
    // desktop's handler, anything else (a script, a program) is only shown.
    if (isPictureSuffix(QFileInfo(path).suffix()))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    else
        showInFolder(path);
#endif
}

// Takes fileId from the message content and, when that field is missing or empty, treats the
// entire content as the id. Loading, the finished download and sharing all get the id here, so
// they agree on which file belongs to a message.
QString contentFileId(const OrvEngine::ChatInClassMessage &msg)
{
    const QString fileId = msg.decodeFromContent(QStringLiteral("fileId"), QString()).toString();
    return fileId.isEmpty() ? msg.content : fileId;
}

} // namespace

// Builds the widgets first, then connects the engine and gesture signals, then sizes the window
// and hands it to FramelessManager. The flags are stored in the initialiser list because
// createTitleBar and createFootBar read them while they build. No picture is loaded here; a load
// call has to follow.
ImagePreview::ImagePreview(QWidget *parent, bool normalWindow, QString filePath, quint64 fileId,
                           QString fileName, bool showCloudActions, bool hideMinimize,
                           bool hideSaveEdit, bool modal)
    : QWidget(parent)
    , m_normalWindow(normalWindow)
    , m_showCloudActions(showCloudActions)
    , m_hideMinimize(hideMinimize)
    , m_hideSaveEdit(hideSaveEdit)
    , m_tempFolder(std::make_unique<PrivateTempFolder>(QStringLiteral("orv-preview")))
{
    qCInfo(lcImageView) << "ImagePreview::ImagePreview()";
    // modal has an effect only together with normalWindow: a window made without normalWindow
    // becomes a tool window and keeps its default modality.
    if (!normalWindow)
        setWindowFlags(windowFlags() | Qt::Tool);
    else if (modal)
        setWindowModality(Qt::ApplicationModal);
    setWindowTitle(textById("ID_ImagePreview"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setStyleSheet(readStyleSheet(QStringLiteral(":/im/qss/ChatList/ImagePreview.qss")));

    // The bars must exist before the content widget, whose minimum height is what they leave over.
    // Here m_fileName is still empty, so the title starts with the general caption and a later
    // load replaces it.
    m_titleBar = createTitleBar();

    // The paging buttons join no layout. They float over the picture: resizeEvent has Rules place
    // them, and mouse moves seen by eventFilter decide whether they show.
    m_btnPrevious = barButton(this, QSize(kPagingButtonSize, kPagingButtonSize), "btnPrevious");
    m_btnNext = barButton(this, QSize(kPagingButtonSize, kPagingButtonSize), "btnNext");
    m_btnPrevious->hide();
    m_btnNext->hide();
    connect(m_btnPrevious, &QPushButton::clicked, this, &ImagePreview::onPrevious);
    connect(m_btnNext, &QPushButton::clicked, this, &ImagePreview::onNext);

    auto *scene = new QGraphicsScene(this);
    // One item serves for the life of the window, and adjustImage swaps the pixmap inside it.
    // addItem passes its ownership to the scene, which is itself a child of the window.
    m_pixmapItem = new QGraphicsPixmapItem;
    m_pixmapItem->setTransformationMode(Qt::SmoothTransformation);
    // With this mode the item's shape is its plain rectangle. The default would work the shape out
    // from the pixmap's transparency, which costs time on large pictures.
    m_pixmapItem->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    scene->addItem(m_pixmapItem);

    m_imageView = new QGraphicsView(scene, this);
    m_imageView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Hiding the scroll bars does not stop scrolling: the hand drag set below still moves them,
    // and that is how an enlarged picture is panned.
    m_imageView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_imageView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_imageView->setDragMode(QGraphicsView::ScrollHandDrag);
    m_imageView->setAlignment(Qt::AlignCenter);
    // Zooming keeps the scene point under the pointer in place, so the wheel enlarges what the
    // user points at.
    m_imageView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // A QGraphicsView receives its mouse and wheel events through its viewport, so a filter on the
    // view itself would miss them.
    m_imageView->viewport()->installEventFilter(this);

    auto *contentLayout = new QVBoxLayout;
    contentLayout->setAlignment(Qt::AlignCenter);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(m_imageView);

    m_textDesc = new QTextEdit(this);
    m_textDesc->setObjectName(QStringLiteral("textDesc"));
    m_textDesc->setReadOnly(true);
    m_textDesc->document()->setDocumentMargin(0);
    m_textDesc->setStyleSheet(descriptionStyleSheet());
    // Height 0 keeps the description out of sight while it has no text. As a fixed height it is
    // also the minimum height, so it adds 0 to the sum below.
    m_textDesc->setFixedHeight(0);

    m_footBar = createFootBar();

    // The line under the title bar counts against the image area, so the
    // smallest window is 708 x 508 whole.
    auto *separator = new QLabel(this);
    // It has to be a fixed height and not a plain resize, because the sum below reads
    // minimumHeight(), which is 0 for a widget without one.
    separator->setFixedHeight(1);
    separator->setStyleSheet(QStringLiteral("background-color:#EBEBEB; border: none;"));

    m_contentWidget = new QWidget(this);
    // The image area gets what the other rows leave of kMinWindowHeight. With both bars fixed at
    // kBarHeight, the description at 0 and the line at 1, that is kMinWindowHeight - 2 *
    // kBarHeight - 1. A new row in the layout must be subtracted here too, or the smallest window
    // grows.
    m_contentWidget->setMinimumSize(
            kMinContentWidth,
            kMinWindowHeight
                    - (m_titleBar->minimumHeight() + m_footBar->minimumHeight()
                       + m_textDesc->minimumHeight() + separator->minimumHeight()));
    m_contentWidget->setLayout(contentLayout);
    m_contentWidget->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_titleBar);
    layout->addWidget(separator);
    layout->addWidget(m_contentWidget);
    layout->addWidget(m_textDesc);
    layout->addWidget(m_footBar);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    // An overlay outside the layout. The scaleChanged signal keeps its figure current, and
    // startTimer centres, raises and shows it.
    m_showScaleWidget = new ShowScaleWidget(this);
    m_showScaleWidget->setMinScale(kMinScale);
    m_showScaleWidget->setMaxScale(kMaxScale);
    m_showScaleWidget->hide();
    connect(this, &ImagePreview::scaleChanged, m_showScaleWidget, &ShowScaleWidget::updateScale);

    m_scaleTimer = new QTimer(this);
    // Single shot, so one start leads to one hiding of the scale overlay, a second later.
    m_scaleTimer->setSingleShot(true);
    m_scaleTimer->setInterval(1000);
    connect(m_scaleTimer, &QTimer::timeout, this, &ImagePreview::onTimeout);

    m_filePath = std::move(filePath);
    m_fileName = std::move(fileName);
    m_fileId = fileId;
    // FileTransferState is shared by the whole program, and its signals carry an id. This one is
    // sent with the window's own download and compared in downloadProgress and downloadStatus, so
    // that other transfers do not move this progress bar.
    m_uuid = OrvUtils::createUuid();
    // The window filters its own events so that eventFilter also sees the non-client mouse events,
    // which come for the window and not for the image view.
    installEventFilter(this);
    initLoadingWidget();
    qCInfo(lcImageView) << "ImagePreview::ImagePreview() finished!!";

    ChatInClassEngine *engine = ChatInClassEngine::instance();
    connect(engine, &ChatInClassEngine::updateTransferProcess, this,
            &ImagePreview::onUpdateTransferProcess);
    connect(engine, &ChatInClassEngine::updateTransferStatus, this,
            &ImagePreview::onUpdateTransferStatus);
    // Recalled and deleted messages take the same path and differ in the tip shown. The uid is cut
    // to uint because onUndoChatMsg compares it with the entry's sender cut in the same way; both
    // sides have to stay the same width.
    connect(engine, &ChatInClassEngine::recallChatMsg, this,
            [this](ChatInClassMessagePtr msg, uint mainId, uint subId, quint64 uid) {
                onUndoChatMsg(std::move(msg), mainId, subId, uint(uid),
                              textById("ID_MessageBeenRecalled"));
            });
    connect(engine, &ChatInClassEngine::deleteChatMsg, this,
            [this](ChatInClassMessagePtr msg, uint mainId, uint subId, quint64 uid) {
                onUndoChatMsg(std::move(msg), mainId, subId, uint(uid),
                              textById("ID_MessageBeenBlocked"));
            });

    // The gesture object is shared, so its signals may concern other widgets. The two slots
    // compare the target with m_imageView before they act.
    OrvGesture::grab(m_imageView, OrvGesture::ScaleGesture, nullptr);
    connect(OrvGesture::instance(), &OrvGesture::scalePanned, this, &ImagePreview::onScalePanned);
    connect(OrvGesture::instance(), &OrvGesture::scaleUpdated, this, &ImagePreview::onScaleUpdated);

    const QRect screen = OrvUtils::screen(this)->geometry();
    // Makes the layout work out its minimum sizes now instead of at the next event, so they
    // already hold when resize runs.
    this->layout()->activate();
    resize(qMin(kMinContentWidth, screen.width()), qMin(kMinWindowHeight, screen.height()));

    // The window handle is needed before FramelessManager can take the window over. movableArea
    // limits dragging to the title bar, so a drag on the picture pans it and does not move the
    // window.
    QWindow *handle = FramelessManager::createWindowHandle(this);
    FramelessManager::Options options;
    options.resizeBorderWidth = 0;
    options.shadow = false;
    options.snapToScreenEdges = true;
    options.movableArea = [this](const QPoint &pos) { return isMovable(pos); };
    FramelessManager::addWindow(handle, options);

    // finished arrives in the GUI thread, where widgets may be touched. The pixmap argument is an
    // empty placeholder: the slot reads the decoded picture from the watcher.
    m_pixmapWatcher = new QFutureWatcher<QPixmap>(this);
    connect(m_pixmapWatcher, &QFutureWatcher<QPixmap>::finished, this,
            [this] { onLoadOriginalPixmap(QPixmap()); });
}

ImagePreview::~ImagePreview()
{
    if (m_loadingWidget) {
        m_loadingWidget->deleteLater();
        m_loadingWidget = nullptr;
    }
}

// Runs once, from the constructor, and connects the shared transfer signals along with the
// buttons. The widgets start as children of the window and become children of the bar when its
// layout takes them in.
QWidget *ImagePreview::createTitleBar()
{
    // Connected once per window and not per download: the slots tell transfers apart by m_uuid, so
    // a second download needs no new connection.
    FileTransferState *transfers = FileTransferState::instance();
    connect(transfers, &FileTransferState::signalUpdateTransferProgress, this,
            &ImagePreview::downloadProgress);
    connect(transfers, &FileTransferState::signalUpdateTransferState, this,
            &ImagePreview::downloadStatus);

    auto *bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    bar->setObjectName(QStringLiteral("titleBar"));
    auto *layout = new QHBoxLayout(bar);
    layout->setSpacing(0);
    layout->setContentsMargins(20, 0, 14, 0);

    m_titleLabel = new QLabel(textById("ID_ImagePreview"), this);
    // It shows the server's file name, which may look like markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setStyleSheet(
            QStringLiteral("color:rgb(35,35,35);font-size:16px;font-weight:500;"));
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    OrvUtils::styleBold(m_titleLabel);

    m_shareBtn = barButton(this, QSize(18, 18), "m_shareBtn", "ID_ChatMessageExam_Transmit", false);
    m_shareBtn->setStyleSheet(QStringLiteral(
            "QPushButton#m_shareBtn{image:url(:/SharingWidget/images/SharingWidget/share.svg); "
            "background:transparent; border:none;}QPushButton#m_shareBtn:hover{image:url(:/"
            "SharingWidget/images/SharingWidget/share_hover.svg)}QPushButton#m_shareBtn:pressed{"
            "image:url(:/SharingWidget/images/SharingWidget/share_pressed.svg)}"));
    connect(m_shareBtn, &QPushButton::clicked, this, &ImagePreview::shareBtnSlot);

    m_downloadBtn = barButton(this, QSize(18, 18), "m_downloadBtn", "ID_Download", false);
    m_downloadBtn->setStyleSheet(QString::fromLatin1(kDownloadStyle));
    connect(m_downloadBtn, &QPushButton::clicked, this, &ImagePreview::downloadBtnSlot);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("m_progressBar"));
    // A strip two pixels high that fits under the 18 pixel download button. The range of 0 to 100
    // takes the percentage of downloadProgress as it comes.
    m_progressBar->setFixedSize(15, 2);
    m_progressBar->setTextVisible(false);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    // clang-format off
    m_progressBar->setStyleSheet(
            QStringLiteral("QProgressBar#m_progressBar{border:none;border-radius:2px;background-color:#A0A2AA;}")
            + QStringLiteral("QProgressBar#m_progressBar::chunk{border:none;border-radius:2px;background-color:#30BA78;}"));
    // clang-format on
    m_progressBar->hide();

    // Offers opening the file or its folder, which makes sense only once there is one:
    // downloadStatus shows it and resetDownloadButton hides it again.
    m_dropdownBtn = barButton(this, QSize(10, 10), "m_dropdownBtn", nullptr, false);
    m_dropdownBtn->setStyleSheet(QStringLiteral(
            "QPushButton#m_dropdownBtn{image:url(:/SharingWidget/images/SharingWidget/drop.svg); "
            "background:transparent; border:none;}QPushButton#m_dropdownBtn:hover{image:url(:/"
            "SharingWidget/images/SharingWidget/drop_hover.svg)}QPushButton#m_dropdownBtn:pressed{"
            "image:url(:/SharingWidget/images/SharingWidget/drop_pressed.svg)}"));
    m_dropdownBtn->hide();
    connect(m_dropdownBtn, &QPushButton::clicked, this, &ImagePreview::dropdownBtnSlot);

    // The gap before the print button is kept as a member so that setPrintBtnIsVisible can fold it
    // to 0 with the button. A plain addSpacing would leave a hole of 20 pixels.
    m_printSpacer = new QSpacerItem(m_showCloudActions ? 20 : 0, 1, QSizePolicy::Minimum,
                                    QSizePolicy::Minimum);
    m_pBtnPrint = barButton(this, QSize(18, 18), "m_pBtnPrint", "ID_Print");
    m_pBtnPrint->setStyleSheet(QStringLiteral(
            "QPushButton#m_pBtnPrint{image:url(:/images/btn_print.svg); background:transparent; "
            "border:none;}QPushButton#m_pBtnPrint:hover{image:url(:/images/"
            "btn_print_hover.svg)}QPushButton#m_pBtnPrint:pressed{image:url(:/images/"
            "btn_print_hover.svg)}QPushButton#m_pBtnPrint:disable{image:url(:/images/"
            "btn_print_disabled.svg)}"));
    connect(m_pBtnPrint, &QPushButton::clicked, this, &ImagePreview::onPrint);

    m_separateLineTitle = new QLabel(this);
    m_separateLineTitle->setFixedSize(1, 16);
    m_separateLineTitle->setObjectName(QStringLiteral("separateLineTitle"));
    m_separateLineTitle->setStyleSheet(
            QStringLiteral("QLabel#separateLineTitle{background-color: #EBEBEB;}"));

    QPushButton *minimize = barButton(this, QSize(30, 24), "btnMinimize", "ID_min");
    m_btnMaximize = barButton(this, QSize(30, 24), "btnMaximize", "ID_max");
    QPushButton *close = barButton(this, QSize(30, 24), "btnClose", "ID_Close");
    for (QPushButton *button : { minimize, m_btnMaximize, close })
        button->setCursor(Qt::PointingHandCursor);
    connect(minimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(m_btnMaximize, &QPushButton::clicked, this, &ImagePreview::onBtnMaximized);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // Button and progress strip share one place in the bar, one above the other, so showing the
    // strip does not push the neighbouring buttons aside.
    auto *download = new QVBoxLayout;
    download->setSpacing(0);
    download->setContentsMargins(0, 0, 0, 0);
    download->addWidget(m_downloadBtn);
    download->addWidget(m_progressBar);

    layout->addWidget(m_titleLabel);
    layout->addStretch();
    layout->addSpacing(20);
    layout->addWidget(m_shareBtn);
    layout->addSpacing(20);
    layout->addLayout(download);
    layout->addWidget(m_dropdownBtn);
    layout->addItem(m_printSpacer);
    layout->addWidget(m_pBtnPrint);
    layout->addSpacing(20);
    layout->addWidget(m_separateLineTitle);
    layout->addSpacing(20);
    layout->addWidget(minimize);
    layout->addSpacing(2);
    layout->addWidget(m_btnMaximize);
    layout->addSpacing(2);
    layout->addWidget(close);

    // The dropdown button is left out on purpose of this list: it depends on a finished download
    // and not on the cloud actions.
    for (QWidget *cloudOnly : std::initializer_list<QWidget *> {
                 m_shareBtn, m_pBtnPrint, m_downloadBtn, m_separateLineTitle })
        cloudOnly->setVisible(m_showCloudActions);
    if (m_hideMinimize)
        minimize->hide();
    return bar;
}

// Builds the bar in one pass from the constructor. Equal stretches on both sides of the tool
// buttons keep them between the original-image button at the left and the edit button at the
// right.
QWidget *ImagePreview::createFootBar()
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    bar->setObjectName(QStringLiteral("footBar"));
    auto *layout = new QHBoxLayout(bar);
    layout->setSpacing(20);
    layout->setContentsMargins(0, 0, 0, 0);

    m_btnViewOriginalImage = barButton(this, QSize(), "btnViewOriginalImage");
    m_btnViewOriginalImage->setText(textById("ID_ViewOriginnalImage"));
    connect(m_btnViewOriginalImage, &QPushButton::clicked, this,
            &ImagePreview::onViewOriginalImage);

    const QSize size(30, 30);
    m_btnRestore = barButton(this, size, "btnRestore");
    // The names run against the usual sense: the zoomout slot passes a step of +1 to Rules::zoom
    // and the zoomin slot one of -1. Keep this in mind when changing icons, the wheel or the
    // connections.
    m_btnZoomout = barButton(this, size, "btnZoomout");
    m_btnZoomin = barButton(this, size, "btnZoomin");
    QPushButton *rotate = barButton(this, size, "btnRotate");
    m_btnSave = barButton(this, size, "btnSave");
    m_btnSaveToCloud = barButton(this, size, "btnSaveToCloud", nullptr, false);
    connect(m_btnRestore, &QPushButton::clicked, this, &ImagePreview::onRestore);
    connect(m_btnZoomout, &QPushButton::clicked, this, &ImagePreview::onZoomout);
    connect(m_btnZoomin, &QPushButton::clicked, this, &ImagePreview::onZoomin);
    connect(rotate, &QPushButton::clicked, this, &ImagePreview::onRotate);
    connect(m_btnSave, &QPushButton::clicked, this, &ImagePreview::onSave);
    connect(m_btnSaveToCloud, &QPushButton::clicked, this, &ImagePreview::onSaveToCloud);

    m_pBtnEdit = new QPushButton(textById("ID_ImagePreview_Edit"), this);
    m_pBtnEdit->setObjectName(QStringLiteral("m_pBtnEdit"));
    m_pBtnEdit->setFixedSize(86, 30);
    connect(m_pBtnEdit, &QPushButton::clicked, this, &ImagePreview::editBtnSlot);

    layout->addSpacing(20);
    layout->addWidget(m_btnViewOriginalImage);
    layout->addStretch();
    for (QPushButton *button :
         { m_btnRestore, m_btnZoomout, m_btnZoomin, rotate, m_btnSave, m_btnSaveToCloud })
        layout->addWidget(button);
    layout->addStretch();
    layout->addWidget(m_pBtnEdit);
    layout->addSpacing(20);

    // Save and edit disappear only when cloud actions are off and m_hideSaveEdit is on; with cloud
    // actions on, m_hideSaveEdit has no effect. The cloud load applies the same rule in its other
    // form, showCloudActions || !m_hideSaveEdit.
    const bool hideSaveEdit = !m_showCloudActions && m_hideSaveEdit;
    m_pBtnEdit->setVisible(!hideSaveEdit);
    m_btnSave->setVisible(!hideSaveEdit);
    m_btnSaveToCloud->setVisible(m_showCloudActions);
    return bar;
}

// Visibility and rights ------------------------------------------------

void ImagePreview::setPrintBtnIsVisible(bool visible)
{
    // A QSpacerItem does not tell its layout about a new size, so the layout is invalidated by
    // hand. Otherwise the old gap would stay until something else caused a new layout.
    if (m_printSpacer) {
        m_printSpacer->changeSize(visible ? 20 : 0, 1, QSizePolicy::Minimum, QSizePolicy::Minimum);
        if (m_titleBar && m_titleBar->layout())
            m_titleBar->layout()->invalidate();
    }
    if (m_pBtnPrint)
        m_pBtnPrint->setVisible(visible);
}

// This setter and its neighbours let the host override single buttons. The choice is not
// remembered: the load with cloud details and applyPermissions set the same buttons again, so a
// host has to call these after them.
void ImagePreview::setDownloadBtnVisible(bool visible)
{
    if (m_downloadBtn)
        m_downloadBtn->setVisible(visible);
}

void ImagePreview::setShareBtnVisible(bool visible)
{
    if (m_shareBtn)
        m_shareBtn->setVisible(visible);
}

void ImagePreview::setSaveToCloudeBtnVisible(bool visible)
{
    if (m_btnSaveToCloud)
        m_btnSaveToCloud->setVisible(visible);
}

void ImagePreview::setEditBtnVisible(bool visible)
{
    if (m_pBtnEdit)
        m_pBtnEdit->setVisible(visible);
}

void ImagePreview::setSeparateLineTitleVisible(bool visible)
{
    if (m_separateLineTitle)
        m_separateLineTitle->setVisible(visible);
}

void ImagePreview::setViewOriginalImageBtnVisible(bool visible)
{
    if (m_btnViewOriginalImage)
        m_btnViewOriginalImage->setVisible(visible);
}

// Source 8 counts on its own, source 6 only with subsource 8: (8, 0) and (6, 8) are organisation
// files, (6, 6) is not. onViewOriginalImage spells out the same test when it picks a request, so
// the two must change together.
bool ImagePreview::isOrganizationFile() const
{
    return m_fileSource == 8 || (m_fileSource == 6 && m_subFileSource == 8);
}

// An organisation decides per file what its members may do; the buttons
// follow it, and so do the slots and menu entries that lead to the same
// actions.
bool ImagePreview::mayShare() const
{
    // The right is looked up for organisation files alone. Any other file passes whatever
    // m_permission holds, and the same goes for the other checks below.
    return !isOrganizationFile()
            || OrvUtils::isHavePermission(m_permission, OrvUtils::OrgFileAuthShare);
}

// There is no separate flag for saving to the cloud; the right to share covers it.
bool ImagePreview::maySaveToCloud() const
{
    return mayShare();
}

// For an organisation file the rights alone are not enough: the signed-in user must also be its
// creator. A member who may share and download someone else's file still gets no edit button.
bool ImagePreview::mayEdit() const
{
    return !isOrganizationFile()
            || (OrvUtils::isHavePermission(
                        m_permission, OrvUtils::OrgFileAuthShare | OrvUtils::OrgFileAuthDownload)
                && m_creatorUid == OrvEngine::CoreEngine::instance()->getUid());
}

bool ImagePreview::mayPrint() const
{
    return !isOrganizationFile()
            || OrvUtils::isHavePermission(m_permission, OrvUtils::OrgFileAuthPrint);
}

bool ImagePreview::mayDownload() const
{
    return !isOrganizationFile()
            || OrvUtils::isHavePermission(m_permission, OrvUtils::OrgFileAuthDownload);
}

// Leaves the buttons as they are for a file that is not an organisation's. For an organisation
// file it overwrites what a load has set, so it has to run after the load's own setVisible calls.
void ImagePreview::applyPermissions()
{
    if (!isOrganizationFile())
        return;
    m_pBtnPrint->setVisible(mayPrint());
    m_btnSaveToCloud->setVisible(maySaveToCloud());
    m_downloadBtn->setVisible(mayDownload());
    m_shareBtn->setVisible(mayShare());
    m_pBtnEdit->setVisible(mayEdit());
}

// Stores the details that the original-image requests, the recent-files entry and the permission
// checks read later. It also replaces m_fileId, so an original still being decoded for the former
// file is dropped when it arrives.
void ImagePreview::setFileKeyInfo(int fileSource, int subFileSource, bool sourceFlag,
                                  quint64 sourceRefId, int fromType, quint64 fileId,
                                  int recentOpenArg1, int sid, int recentOpenArg3, quint64 otherId,
                                  quint64 permission, quint64 creatorUid)
{
    Q_UNUSED(otherId)
    m_fileSource = fileSource;
    m_subFileSource = subFileSource;
    m_sourceFlag = sourceFlag;
    m_sourceRefId = sourceRefId;
    m_fromType = fromType;
    m_fileId = fileId;
    m_recentOpenArg1 = recentOpenArg1;
    m_sid = sid;
    m_recentOpenArg3 = recentOpenArg3;
    m_permission = permission;
    m_creatorUid = creatorUid;
    // Has to come last, since it decides from the source, permission and creator fields set above.
    applyPermissions();
}

// Loading --------------------------------------------------------------

void ImagePreview::openLoad(int loadType, bool withDescription)
{
    // Opens a load that closeLoad must end; between the two the caller fills the lists,
    // m_currentIndex and m_pixmap. Here type 0 stands for a path list or a folder, 1 for pairs
    // with descriptions and 2 for chat messages. hasNext, page and onSave branch on type 2.
    Rules::openLoad(*this, loadType, withDescription);
    if (loadType != 0)
        m_btnViewOriginalImage->hide();
}

void ImagePreview::closeLoad()
{
    Rules::closeLoad(*this);
}

// Checks the index and the message before openLoad, so a bad request leaves the picture on view
// untouched.
void ImagePreview::load(int index, QList<ChatInClassMessagePtr> &msgs)
{
    if (index < 0 || index >= msgs.size() || !msgs.at(index)) {
        qCWarning(lcImageView) << "classroom image list of" << msgs.size() << "has no image"
                               << index;
        return;
    }
    openLoad(2, false);
    m_msgList = msgs;
    m_currentIndex = index;
    m_fitWindowOnDownload = true;
    // Works on the window's own list and not on the caller's, so the message that is loaded is the
    // one currentMessage later returns for the engine's signals.
    loadPic(m_msgList[index]);
    closeLoad();
}

// Rejects an index outside the list before anything changes. This also turns away an empty list,
// so first() below has an entry to return.
void ImagePreview::load(int index, const QList<QString> &paths)
{
    if (index < 0 || index >= paths.size()) {
        qCWarning(lcImageView) << "image list of" << paths.size() << "has no image" << index;
        return;
    }
    openLoad(0, false);
    m_pixmap = OrvUtils::loadFromPath(paths.at(index));
    m_currentIndex = index;
    m_pathList = paths;
    // An unreadable file falls back to the first one, and the index moves along so that paging
    // matches the picture. For example, with index 3 of 5 unreadable, entry 0 is shown and the
    // next button leads to entry 1.
    if (m_pixmap.isNull()) {
        m_currentIndex = 0;
        m_pixmap = OrvUtils::loadFromPath(m_pathList.first());
    }
    closeLoad();
}

// Lists the folder oldest file first: QDir::Time sorts the newest first and Reversed turns that
// round. The next button therefore moves towards newer files.
void ImagePreview::load(const QString &dirPath, const QString &baseName)
{
    openLoad(0, false);
    const QFileInfoList entries
            = QDir(dirPath).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    QPixmap found;
    for (int i = 0; i < entries.size(); ++i) {
        m_pathList.append(entries.at(i).absoluteFilePath());
        // baseName() ends at the first dot, so "a.b.png" is found as "a". The loop does not stop
        // at a match: with a.jpg and a.png in the folder, the later one in the time order is
        // shown.
        if (entries.at(i).baseName() == baseName) {
            found = OrvUtils::loadFromPath(entries.at(i).absoluteFilePath());
            m_pixmap = found;
            m_currentIndex = i;
        }
    }
    // Covers both a missing name and a file that does not decode by showing the oldest file. In an
    // empty folder there is nothing to fall back to, and the state openLoad left stays.
    if (found.isNull() && !m_pathList.isEmpty()) {
        m_currentIndex = 0;
        m_pixmap = OrvUtils::loadFromPath(m_pathList.first());
    }
    closeLoad();
}

// The index is not checked up front. One outside the list matches no entry, so found stays null
// and the first item is shown instead.
void ImagePreview::load(const QList<QPair<QString, QString>> &items, int index)
{
    openLoad(1, true);
    QPixmap found;
    for (int i = 0; i < items.size(); ++i) {
        m_pathList.append(items.at(i).first);
        m_nameList.append(items.at(i).second);
        if (i == index) {
            found = OrvUtils::loadFromPath(items.at(i).first);
            m_pixmap = found;
            m_currentIndex = i;
        }
    }
    if (found.isNull() && !m_pathList.isEmpty()) {
        m_currentIndex = 0;
        m_pixmap = OrvUtils::loadFromPath(m_pathList.first());
    }
    // Comes after the fallback, which may have moved m_currentIndex to 0.
    updateDesc();
    closeLoad();
}

// Shows a finished pixmap without openLoad and closeLoad. The order counts: adjustImage sets the
// scene rectangle, adjustImageView works out the fitting scale from it, and the restore button and
// the cursor then compare the scale with that fit.
void ImagePreview::loadPlainPixmap(const QPixmap &pixmap)
{
    // The host places a picture it hands over page by page: the index stays.
    Rules::clearContent(*this, 0, false);
    m_pixmap = pixmap;
    adjustPrevNextButton();
    adjustImage();
    adjustImageView();
    adjustRestoreButton();
    adjustImageViewDragState();
}

void ImagePreview::load(const QPixmap &pixmap)
{
    loadPlainPixmap(pixmap);
}

// Puts look, dropdown and m_downloaded back together. If m_downloaded stayed set, a click would
// open the file saved earlier instead of asking where to save the new one.
void ImagePreview::resetDownloadButton()
{
    m_downloadBtn->setStyleSheet(QString::fromLatin1(kDownloadStyle));
    m_dropdownBtn->hide();
    m_downloaded = false;
}

// Shows a cloud file's preview and, when its original was fetched before in this window, swaps
// that in. stopLoading comes first because this load may be the host's answer to a page request
// that put up the spinner.
void ImagePreview::load(const QPixmap &pixmap, bool showCloudActions, QString filePath,
                        quint64 fileId, QString fileName, quint64 ownerUid)
{
    qCInfo(lcImageView) << "load";
    stopLoading();
    m_showCloudActions = showCloudActions;
    m_filePath = std::move(filePath);
    m_fileId = fileId;
    m_fileName = std::move(fileName);
    m_ownerUid = ownerUid;
    m_titleLabel->setText(
            m_titleLabel->fontMetrics().elidedText(m_fileName, Qt::ElideRight, kTitleWidth));
    m_titleLabel->setFixedWidth(kTitleWidth);
    m_shareBtn->setVisible(showCloudActions);
    m_downloadBtn->setVisible(showCloudActions);
    setPrintBtnIsVisible(showCloudActions);
    m_separateLineTitle->setVisible(showCloudActions);
    m_btnSaveToCloud->setVisible(showCloudActions);
    m_pBtnEdit->setVisible(showCloudActions || !m_hideSaveEdit);
    m_btnSave->setVisible(showCloudActions || !m_hideSaveEdit);
    loadPlainPixmap(pixmap);
    if (showCloudActions)
        resetDownloadButton();
    // Needs the new m_fileId to look into the cache. A hit is decoded in the background, so the
    // preview set above stays on view until the original is ready.
    showCachedOriginal();
    // Last, because the rights of an organisation file must win over the visibility chosen from
    // showCloudActions above.
    applyPermissions();
}

// Shows one page the host supplies. index and count serve the title alone, where index 2 of 5
// reads "3/5"; paging goes by setPageValue and page(), and m_currentIndex is not changed here.
void ImagePreview::load(const QPixmap &pixmap, QString filePath, bool editable, int index,
                        int count)
{
    qCInfo(lcImageView) << "load";
    stopLoading();
    m_filePath = std::move(filePath);
    m_fileName = textById("ID_Untitledimage") + QStringLiteral(".jpg");
    m_titleLabel->setText(m_titleLabel->fontMetrics().elidedText(
            QStringLiteral("%1/%2").arg(index + 1).arg(count), Qt::ElideRight, kTitleWidth));
    m_titleLabel->setFixedWidth(kTitleWidth);
    loadPlainPixmap(pixmap);
    if (m_showCloudActions)
        resetDownloadButton();
    if (m_pBtnEdit)
        m_pBtnEdit->setVisible(editable);
    m_btnViewOriginalImage->hide();
    // loadPlainPixmap sets a new scale but leaves the zoom buttons alone, so they are brought in
    // line here.
    adjustZoomButton();
}

// Looks for an original of the current file among those already downloaded. The loop runs to the
// end, so of several entries for one file the latest wins, and an entry without a path counts as
// no entry.
void ImagePreview::showCachedOriginal()
{
    QString path;
    for (const QPair<quint64, QString> &entry : qAsConst(m_originalCache)) {
        if (entry.first == m_fileId && !entry.second.isEmpty())
            path = entry.second;
    }
    if (path.isEmpty()) {
        m_btnViewOriginalImage->show();
        return;
    }
    // Hidden while the decoding runs; onLoadOriginalPixmap shows the button again if the cached
    // file turns out to be no picture.
    m_btnViewOriginalImage->hide();
    decodeOriginal(m_fileId, path);
}

// Decodes from the bytes, so the format is recognised by content and the file needs no fitting
// suffix. Without a readable file the result is a null pixmap.
QPixmap ImagePreview::thumbnailOf(const QString &fileId) const
{
    QFile file(ChatInClassEngine::instance()->getImageFilePath(fileId));
    QPixmap thumbnail;
    if (file.open(QIODevice::ReadOnly))
        thumbnail.loadFromData(file.readAll());
    return thumbnail;
}

// Puts either the picture or a mask with a text into m_pixmap. Each branch that makes a mask first
// sets m_operable to false, which among other things keeps prepareQRCode from searching the mask.
// A null message or an empty file id leaves the picture unchanged.
void ImagePreview::loadPic(ChatInClassMessagePtr &msg)
{
    if (!msg)
        return;
    const QString fileId = contentFileId(*msg);
    // For chat pictures m_fileId holds the message's shareId, not the file id used for the path on
    // disk; it is 0 when the message has none.
    m_fileId = msg->decodeFromContent(QStringLiteral("shareId"), quint64(0)).toULongLong();
    m_shareUid = msg->decodeFromContent(QStringLiteral("shareUid"), quint64(0)).toULongLong();
    if (fileId.isEmpty())
        return;

    ChatInClassEngine *engine = ChatInClassEngine::instance();
    const QString path = engine->getFilePath(fileId);
    // Not on disk yet: show the thumbnail at 0% and ask the engine for the file. The thumbnail is
    // fetched first because makeMask builds on m_thumbPixmap. onUpdateTransferProcess and
    // onUpdateTransferStatus carry on from here.
    if (!QFile::exists(path)) {
        m_operable = false;
        m_thumbPixmap = thumbnailOf(fileId);
        makeMask(QStringLiteral("0%"));
        engine->downloadFile(msg);
        return;
    }
    // A picture without the cloud mark is taken as complete once its file exists, so it is neither
    // checked for a running transfer nor fetched again.
    if (!msg->decodeFromExtra(QStringLiteral("isCloudImage"), false).toBool()) {
        m_operable = true;
        m_pixmap = OrvUtils::loadFromPath(path);
        return;
    }
    // The file exists but the engine is still writing it. Decoding now would take a half-finished
    // file for a damaged one and lead to its removal below.
    if (engine->isTransferring(msg)) {
        m_operable = false;
        m_thumbPixmap = thumbnailOf(fileId);
        makeMask(textById("ID_ChatImagePreview_downloading"));
        return;
    }

    // For a finished cloud picture a null result is the sign of a damaged file, which the steps
    // below replace.
    const QPixmap decoded = decodeFile(path, QSize());
    if (!decoded.isNull()) {
        m_pixmap = decoded;
        return;
    }
    m_operable = false;
    m_thumbPixmap = thumbnailOf(fileId);
    // The file id comes from the sender: it may only name a file inside the
    // engine's folder before that file is deleted and fetched again.
    if (isPlainFileId(fileId) && QFileInfo(path).isFile()) {
        qCDebug(lcImageView) << "file invalid, redownload: " << m_fileId;
        // Removed before the new download so that paging away and back meets the missing-file
        // branch above and does not decode the same damaged data again.
        QFile::remove(path);
        makeMask(QStringLiteral("0%"));
        engine->downloadFile(msg);
        return;
    }
    qCWarning(lcImageView) << "undecodable classroom image kept; its file id names no plain file";
    // No download is started in this case, so the text is a final state and not a step of
    // progress.
    makeMask(textById("ID_downloadfailed"));
}

// Returns a null pointer when the index fits no message, which is also the case for loads that
// fill no message list. Callers test for it.
ChatInClassMessagePtr ImagePreview::currentMessage() const
{
    if (m_currentIndex < 0 || m_currentIndex >= m_msgList.size())
        return {};
    return m_msgList.at(m_currentIndex);
}

// Two messages with the same receiver are compared by mainId alone. When the receivers differ,
// both subId and sender have to agree; one of them is not enough. A null message on either side is
// never a match.
bool ImagePreview::isCurrentMessage(const ChatInClassMessagePtr &msg) const
{
    const ChatInClassMessagePtr current = currentMessage();
    if (!msg || !current)
        return false;
    if (current->receiver.id == msg->receiver.id)
        return current->mainId == msg->mainId;
    return current->subId == msg->subId && current->senderUid == msg->senderUid;
}

// The engine reports all its transfers to this slot, so progress of a message other than the one
// on view is dropped here.
void ImagePreview::onUpdateTransferProcess(ChatInClassMessagePtr msgPtr, QString speed,
                                           QString remainingTime, qlonglong transferSize,
                                           qlonglong totalSize)
{
    Q_UNUSED(speed)
    Q_UNUSED(remainingTime)
    if (isCurrentMessage(msgPtr))
        Rules::showProgress(*this, transferSize, totalSize);
}

// Finished is tested first, then error 1023, then failure, so a finished state wins whatever
// errorNo says. Messages that are not on view are ignored; loadPic looks at the disk again when
// the user pages to them.
void ImagePreview::onUpdateTransferStatus(ChatInClassMessagePtr msg, int errorNo)
{
    if (!isCurrentMessage(msg))
        return;
    // The state is a set of bits, so it is tested with & and not compared for equality.
    const int state = msg->decodeFromExtra(QStringLiteral("transferState"), 0).toInt();
    if (state & FileTransferStatusDownloadFinished) {
        // The file is decoded from disk again, since the signal brings no picture.
        // currentMessage() cannot be null here because isCurrentMessage has just matched it.
        Rules::downloadFinished(*this,
                                decodeFile(ChatInClassEngine::instance()->getFilePath(
                                                   contentFileId(*currentMessage())),
                                           QSize()));
        return;
    }
    // This error is handled as if the message had been withdrawn: the user is told, then
    // onUndoChatMsg runs for the message on view, which closes the window. Without a translated
    // text it closes at once.
    if (errorNo == 1023) {
        const QString text = WebProxyError::translateCloudError(errorNo);
        const uint mainId = msg->mainId;
        const uint subId = msg->subId;
        const uint uid = uint(msg->senderUid);
        if (text.isEmpty()) {
            onUndoChatMsg(msg, mainId, subId, uid, QString());
            return;
        }
        ThemeMessageBox<1>::information(
                this, OrvUtils::getMessageBoxTitle(QMessageBox::Information), text, this,
                [this, msg, mainId, subId, uid](OrvMessageBox::StandardButton) {
                    // The empty tip matters: the user has already read the text, and a tip here
                    // would bring up a second box.
                    onUndoChatMsg(msg, mainId, subId, uid, QString());
                });
        return;
    }
    if (state & FileTransferStatusDownloadFailed)
        Rules::downloadFailed(*this);
}

void ImagePreview::onUndoChatMsg(ChatInClassMessagePtr msgPtr, uint targetMainId, uint targetSubId,
                                 uint targetUid)
{
    onUndoChatMsg(std::move(msgPtr), targetMainId, targetSubId, targetUid, QString());
}

// Finds the message in the list and drops it. If it is the one on view, the window closes, after
// the tip when there is one. A message that is not in the list changes nothing.
void ImagePreview::onUndoChatMsg(ChatInClassMessagePtr msgPtr, uint targetMainId, uint targetSubId,
                                 uint targetUid, QString tip)
{
    if (!msgPtr)
        return;
    int pos = -1;
    for (int i = 0; i < m_msgList.size() && pos < 0; ++i) {
        const ChatInClassMessagePtr &entry = m_msgList.at(i);
        if (!entry)
            continue;
        // Three ways to compare, from the strongest key to the weakest. With a nonzero
        // targetMainId the ids decide, by the same split on the receiver as isCurrentMessage.
        // Otherwise msgId decides if there is one, and as a last resort sender, time and original
        // text must all agree.
        bool match = false;
        if (targetMainId != 0) {
            if (entry->receiver.id == msgPtr->receiver.id)
                match = entry->mainId == targetMainId;
            else
                match = entry->subId == targetSubId && uint(entry->senderUid) == targetUid;
        } else if (!msgPtr->msgId.isEmpty()) {
            match = msgPtr->msgId == entry->msgId;
        } else {
            match = entry->senderUid == msgPtr->senderUid && entry->time == msgPtr->time
                    && entry->originalMsg == msgPtr->originalMsg;
        }
        if (match)
            pos = i;
    }
    if (pos < 0)
        return;

    // A removal before the current entry shifts the index so that it stays on the same message:
    // with entry 4 on view and entry 2 removed, the index becomes 3. The buttons are refreshed
    // because the current entry may now be the first or the last.
    if (pos != m_currentIndex) {
        m_msgList.removeAt(pos);
        if (pos < m_currentIndex)
            --m_currentIndex;
        adjustPrevNextButton();
        return;
    }
    // A hidden window shows no box and just closes. Emptying the list first makes currentMessage
    // return null, so engine signals that still come in are ignored.
    if (tip.isEmpty() || !isVisible()) {
        m_msgList.clear();
        close();
        return;
    }
    // The list and the picture stay until the user answers, and the window closes from the
    // callback.
    ThemeMessageBox<1>::information(this, OrvUtils::getMessageBoxTitle(QMessageBox::Information),
                                    tip, this, [this](OrvMessageBox::StandardButton) {
                                        m_msgList.clear();
                                        close();
                                    });
}

// Window geometry and the picture --------------------------------------

void ImagePreview::resetParam()
{
    // Forgets zoom and rotation altogether. resetTransform, in contrast, keeps m_rotation and
    // applies it again.
    m_scale = 1.0;
    m_fitScale = 1.0;
    m_rotation = 0;
    m_imageView->resetTransform();
}

QRect ImagePreview::availableGeometry() const
{
    return OrvUtils::screen(this)->availableGeometry();
}

// Sizes the window to the picture's proportions within the bound, with the bars added to the
// height alone. For example, a 1600 x 900 picture in a bound of 800 x 600 becomes 800 x 450, and
// the window is 450 plus the bars high.
void ImagePreview::adjustDialogSize()
{
    const int extra = Rules::barsHeight(*this);
    const QSize bound = dialogImageSize(m_pixmap.size(), availableGeometry(), extra);
    QSize size = m_pixmap.size();
    size.scale(bound, Qt::KeepAspectRatio);
    resize(size.width(), size.height() + extra);
}

void ImagePreview::adjustImage()
{
    m_pixmapItem->setPixmap(m_pixmap);
    // Set for each picture because a scene's own rectangle grows with its items but does not
    // shrink. After a large picture, a smaller one would otherwise sit off centre and get too
    // small a scale.
    m_imageView->setSceneRect(0, 0, m_pixmap.width(), m_pixmap.height());
    prepareQRCode();
}

// Fits the picture into the image area and makes that the current scale. It reads the scene
// rectangle, so adjustImage has to run before it. setTransform replaces the whole matrix, so
// earlier zoom or rotation is gone from the view.
void ImagePreview::adjustImageView()
{
    const QRect content = contentRect();
    m_imageView->resize(content.size());
    const double fit = fitScale(content.size(), m_imageView->sceneRect().size());
    m_fitScale = fit;
    m_scale = fit;
    m_imageView->setTransform(QTransform::fromScale(fit, fit));
}

QRect ImagePreview::contentRect()
{
    QRect area = rect();
    if (m_firstLayout) {
        // Before the first layout the window may not have its size yet.
        if (area.width() < kMinContentWidth && area.height() < kMinWindowHeight)
            area = QRect(0, 0, kMinContentWidth, kMinWindowHeight);
        m_firstLayout = false;
    }
    return Rules::imageArea(*this, area);
}

void ImagePreview::updateDesc()
{
    Rules::updateDesc(*this, 1);
}

// The mask takes the place of the picture in m_pixmap, so code that uses m_pixmap as a picture has
// to look at m_operable first. The namespace is spelled out because the member of the same name
// would hide the free function.
void ImagePreview::makeMask(const QString &text)
{
    m_pixmap = PreviewWindow::makeMask(m_thumbPixmap, text);
}

bool ImagePreview::isMovable(const QPoint &pos) const
{
    return m_titleBar->geometry().contains(pos);
}

void ImagePreview::prepareQRCode()
{
    // Only menus of these types look for a code; the search starts as soon
    // as the real picture is shown.
    const bool menuReadsCodes = m_menuType == ImagePreviewMenu::CHAT_IMAGE
            || m_menuType == ImagePreviewMenu::NOTE_IMAGE
            || (m_menuType == ImagePreviewMenu::CLOUD_FILE && m_showCloudActions);
    // m_operable is false while a mask stands in for the picture, and there is no code to find in
    // a mask.
    if (menuReadsCodes && m_operable)
        QrCodeScan::instance().prepare(m_pixmap);
}

// Loading spinner ------------------------------------------------------

void ImagePreview::initLoadingWidget()
{
    // Creates the spinner together with a limit of 30 seconds. The timer would repeat, but its
    // slot calls stopLoading, which stops it.
    m_loadingWidget = createLoadingSpinner(this);
    m_loadingTimer = new QTimer(this);
    m_loadingTimer->setInterval(30000);
    connect(m_loadingTimer, &QTimer::timeout, this, &ImagePreview::loadingTimeOutSlot);
}

void ImagePreview::loadingTimeOutSlot()
{
    stopLoading();
}

// Calling it during a wait is fine: the spinner restarts with the new text, and starting a running
// QTimer begins its 30 seconds anew.
void ImagePreview::startLoading(QString text)
{
    if (m_loadingWidget) {
        m_loadingWidget->stop();
        m_loadingWidget->setText(text, true);
        m_loadingWidget->start();
    }
    if (m_loadingTimer)
        m_loadingTimer->start();
}

// May be called with no wait in progress, and several loads and error paths do so. It ends the
// timer along with the spinner, so a late timeout cannot end a later wait.
void ImagePreview::stopLoading()
{
    if (m_loadingTimer && m_loadingTimer->isActive())
        m_loadingTimer->stop();
    if (m_loadingWidget) {
        m_loadingWidget->stop();
        m_loadingWidget->hide();
        m_loadingWidget->update();
    }
}

// Window events --------------------------------------------------------

void ImagePreview::onBtnMaximized()
{
    if (!isMaximized())
        showMaximized();
    else
        showNormal();
}

// The base class goes first. A window can also be maximised without the button, so look and
// tooltip are set from this event and not in onBtnMaximized.
void ImagePreview::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // The style sheet reads this dynamic property, but Qt does not evaluate the sheet again
        // when a property changes; repolish brings that about.
        m_btnMaximize->setProperty("isMaximized", isMaximized());
        repolish(m_btnMaximize);
        // When the window changes size, the button moves from under the pointer without a leave
        // event, and its hover look would stick unless the flag is cleared.
        m_btnMaximize->setAttribute(Qt::WA_UnderMouse, false);
        m_btnMaximize->update();
        m_btnMaximize->setToolTip(textById(isMaximized() ? "ID_restore" : "ID_max"));
    }
}

void ImagePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRect(rect());
    painter.fillPath(
            path, QColor(m_normalWindow ? QStringLiteral("#FAFAFA") : QStringLiteral("#2F2F2F")));
}

// The arrow keys follow the enabled state of the paging buttons, not their visibility, so they
// work while the buttons are hidden. This relies on adjustPrevNextButton having run after the last
// change of index or list.
void ImagePreview::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left && m_btnPrevious->isEnabled()) {
        onPrevious();
        return;
    }
    if (event->key() == Qt::Key_Right && m_btnNext->isEnabled()) {
        onNext();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void ImagePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Rules::placeFloatingButtons(*this);
    adjustImageViewDragState();
}

void ImagePreview::contextMenuEvent(QContextMenuEvent *event)
{
    showMenu(event->pos());
}

void ImagePreview::closeEvent(QCloseEvent *event)
{
    stopLoading();
    event->accept();
}

// Watches the image viewport, the content widget and the window itself. Wheel events over the
// picture are consumed for zooming; the mouse events are only looked at and go on to their widget.
bool ImagePreview::eventFilter(QObject *watched, QEvent *event)
{
    const bool fromImage = watched == m_imageView->viewport() || watched == m_contentWidget;
    switch (event->type()) {
    case QEvent::Wheel:
        if (fromImage) {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            // Touchpads send many small deltas, so they are added up until they reach 20 in either
            // direction. Three events of 8 give 8, 16 and 24: the first two do nothing, the third
            // makes one step and clears the sum. A usual mouse notch of 120 makes a step at once.
            m_wheelDelta += delta;
            // Consumed even when no step follows, or the view would scroll the picture on these
            // small movements.
            if (qAbs(m_wheelDelta) < 20)
                return true;
            m_wheelDelta = 0;
            // The direction comes from the latest event and not from the sum; 0 counts as
            // downwards.
            if (delta < 1)
                onZoomin();
            else
                onZoomout();
            startTimer();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (fromImage) {
            showPagingButtonsFor(static_cast<QMouseEvent *>(event)->pos(), m_imageView->rect(),
                                 m_btnPrevious, m_btnNext);
        }
        break;
    case QEvent::NonClientAreaMouseMove:
        if (watched == this) {
            // Here the position refers to the window and not to the view, so the view's rectangle
            // is first mapped into the window.
            const QRect view(m_imageView->mapTo(this, QPoint(0, 0)), m_imageView->size());
            showPagingButtonsFor(static_cast<QMouseEvent *>(event)->pos(), view, m_btnPrevious,
                                 m_btnNext);
        }
        break;
    case QEvent::NonClientAreaMouseButtonRelease:
        // Brings up the same menu as contextMenuEvent. showMenu ignores points outside the picture
        // area, so a right click on the title bar opens nothing.
        if (watched == this && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            showMenu(static_cast<QMouseEvent *>(event)->pos());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Zoom, rotation and paging --------------------------------------------

void ImagePreview::resetTransform()
{
    // Leaves only the rotation in the view's matrix and drops the scale, so applyScale has to
    // follow before the picture is right again.
    m_imageView->resetTransform();
    m_imageView->rotate(m_rotation);
}

// scale() multiplies the present matrix, so this is correct only straight after resetTransform.
// Called twice at m_scale 2, it would show the picture at 4.
void ImagePreview::applyScale()
{
    m_imageView->scale(m_scale, m_scale);
}

void ImagePreview::onZoomout()
{
    Rules::zoom(*this, +1);
}

void ImagePreview::onZoomin()
{
    Rules::zoom(*this, -1);
}

void ImagePreview::onRestore()
{
    Rules::restore(*this);
}

void ImagePreview::returnToFitScale()
{
    Rules::returnToFitScale(*this);
}

void ImagePreview::onRotate()
{
    // A turned picture fits the area by its other side.
    m_rotation += 90;
    // Worked out before returnToFitScale, which goes to this value. The sides matter: a 1000 x 500
    // picture fills an 800 x 600 area at 0.8, but after a quarter turn its 1000 pixels stand
    // upright and only 0.6 fits.
    m_fitScale = fitScale(contentRect().size(), m_imageView->sceneRect().size(), m_rotation);
    returnToFitScale();
}

void ImagePreview::adjustZoomButton()
{
    adjustZoomButtons(m_btnZoomout, m_btnZoomin, m_scale);
}

void ImagePreview::adjustRestoreButton()
{
    PreviewWindow::adjustRestoreButton(m_btnRestore, m_scale, m_fitScale);
}

void ImagePreview::adjustImageViewDragState()
{
    // A hand tells the user that the picture can be dragged. It is set on the viewport because the
    // view's drag mode puts its own cursor there.
    m_imageView->viewport()->setCursor(isZoomedIn(m_scale, m_fitScale) ? Qt::PointingHandCursor
                                                                       : Qt::ArrowCursor);
}

bool ImagePreview::hasPrevious() const
{
    return m_currentIndex > 0;
}

// The length comes from the message list for type 2, otherwise from the host's page count if there
// is one, otherwise from the path list. With 5 pages, index 3 has a next page and index 4 has
// none.
bool ImagePreview::hasNext() const
{
    int count = m_pathList.size();
    if (m_loadType == 2)
        count = m_msgList.size();
    else if (m_pageCount >= 1)
        count = m_pageCount;
    return m_currentIndex < count - 1;
}

void ImagePreview::adjustPrevNextButton()
{
    qCInfo(lcImageView) << "pages" << m_pageCount << "current" << m_currentIndex;
    m_btnPrevious->setEnabled(hasPrevious());
    m_btnNext->setEnabled(hasNext());
}

// Moves one step, -1 or +1, for buttons and keys alike. Messages and files are loaded on the spot
// and finished by pageShown. Pages of the host are asked for with changeImage, and the method
// returns before they arrive.
void ImagePreview::page(int step)
{
    Rules::beginPage(*this);
    // At either end nothing is loaded and the index stays; only the buttons are brought up to
    // date.
    if (step < 0 ? !hasPrevious() : !hasNext()) {
        adjustPrevNextButton();
        return;
    }
    m_currentIndex += step;
    if (m_loadType == 2) {
        loadPic(m_msgList[m_currentIndex]);
    } else if (m_pageCount >= 1) {
        // The host supplies the page: the old picture stays under the
        // spinner until it loads the new one or skips it.
        m_lastCmd = step;
        qCInfo(lcImageView) << "m_currentIndex=" << m_currentIndex;
        Q_EMIT changeImage(m_currentIndex);
        startLoading(QString());
        return;
    } else {
        m_pixmap = OrvUtils::loadFromPath(m_pathList.value(m_currentIndex));
    }
    Rules::pageShown(*this);
}

void ImagePreview::onPrevious()
{
    page(-1);
}

void ImagePreview::onNext()
{
    page(+1);
}

// A pageCount of 1 or more switches paging over to the host. Call it before the load of the page,
// since that load refreshes the paging buttons from these two values.
void ImagePreview::setPageValue(int pageCount, int pageIndex)
{
    m_pageCount = pageCount;
    m_currentIndex = pageIndex;
}

// For a host that cannot supply the page asked for: it goes on in the direction of the last step.
// Moving from page 2 to 3 with page 3 skipped asks for page 4. At the end of the pages, page()
// finds no further one and the chain stops.
void ImagePreview::skipPage()
{
    stopLoading();
    if (m_lastCmd == -1)
        onPrevious();
    else if (m_lastCmd == 1)
        onNext();
}

// A running timer is left alone, so during a series of steps the overlay goes after a second and
// the next step brings it back.
void ImagePreview::startTimer()
{
    if (!m_scaleTimer->isActive())
        m_scaleTimer->start();
    const QRect content = contentRect();
    // Centred by halving the spare room: in an area 700 wide, a widget of 100 starts 300 from the
    // left edge. raise() is needed because the overlay is a sibling of the image area and may lie
    // below it.
    m_showScaleWidget->move(content.topLeft()
                            + QPoint((content.width() - m_showScaleWidget->width()) / 2,
                                     (content.height() - m_showScaleWidget->height()) / 2));
    m_showScaleWidget->raise();
    m_showScaleWidget->show();
}

void ImagePreview::stopTimer()
{
    if (m_scaleTimer->isActive())
        m_scaleTimer->stop();
    m_showScaleWidget->hide();
}

void ImagePreview::onTimeout()
{
    m_showScaleWidget->hide();
}

// Moves the window with the gesture and not the picture. Gestures on other widgets are ignored,
// and so are those on a maximised window, whose geometry belongs to the system.
void ImagePreview::onScalePanned(QWidget *target, QPointF delta)
{
    if (target != m_imageView || isMaximized())
        return;
    const QRect moved = pannedGeometry(geometry(), delta, availableGeometry());
    if (moved != geometry())
        setGeometry(moved);
}

void ImagePreview::onScaleUpdated(QWidget *target, qreal horizontalFactor, qreal verticalFactor)
{
    if (target != m_imageView || isMaximized())
        return;
    // The new size is worked out from the window's minimum size and the usable screen area, and
    // the geometry is set only when it really changes, which spares a layout pass per gesture
    // event.
    const QRect resized = pinchedGeometry(geometry(), horizontalFactor, verticalFactor,
                                          minimumSize(), availableGeometry());
    if (resized != geometry())
        setGeometry(resized);
}

// Actions --------------------------------------------------------------

void ImagePreview::showMenu(const QPoint &pos)
{
    // pos is in window coordinates, like contentRect, so clicks on the bars bring up no menu.
    if (!contentRect().contains(pos))
        return;
    if (m_menuType == ImagePreviewMenu::CLOUD_FILE && !m_showCloudActions)
        return;
    // Made at the first use and then kept, so the connections are made once. Making them on each
    // call would run the slots several times per click.
    if (!m_imageMenu) {
        m_imageMenu = new ImagePreviewMenu(this);
        connect(m_imageMenu, &ImagePreviewMenu::doSave, this, &ImagePreview::onSave);
        connect(m_imageMenu, &ImagePreviewMenu::doShare, this, &ImagePreview::shareBtnSlot);
        connect(m_imageMenu, &ImagePreviewMenu::doEdit, this, &ImagePreview::editBtnSlot);
        connect(m_imageMenu, &ImagePreviewMenu::signal_saveToCloud, this,
                &ImagePreview::onSaveToCloud);
    }
    // Collected anew for each opening, because another load or setFileKeyInfo may have changed the
    // rights since the menu was last shown.
    ImagePreviewMenu::MenuEntries withheld;
    if (!mayShare())
        withheld |= ImagePreviewMenu::TransmitEntry;
    if (!maySaveToCloud())
        withheld |= ImagePreviewMenu::SaveToCloudEntry;
    if (!mayEdit())
        withheld |= ImagePreviewMenu::EditEntry;
    withheld |= Rules::withheldEntries(*this);
    m_imageMenu->setWithheldEntries(withheld);
    m_imageMenu->ShowMenuByPixmap(m_pixmap, mapToGlobal(pos), m_menuType, m_fileId, m_shareUid,
                                  m_menuType == ImagePreviewMenu::CLOUD_FILE ? m_filePath
                                                                             : QString());
}

// Original images ------------------------------------------------------

void ImagePreview::onViewOriginalImage()
{
    // Asks for the address of the original by one of four requests, depending on where the file
    // comes from: (6, 6) as a shared file, (6, 8) or 8 from the organisation, 5 from the teacher
    // files, all others by source path. A successful answer leads to downloadOriginImage and a
    // refusal to failOriginal.
    startLoading(QString());
    const QSharedPointer<CommonPostParamPod> pod
            = QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this), false, false);
    if (m_fileSource == 6 && m_subFileSource == 6) {
        OrvHttpManager::requestDownloadSharedFileUrl(
                m_fileId, m_ownerUid,
                [this](ResponsePodPtr reply) {
                    OrvHttpResponseParser::parseRequestDownloadSharedFileUrl(
                            reply,
                            [this](const QString &url, int networkError, int errorNo,
                                   const QString &) {
                                // Both parts must hold: networkError is 0 when the request got
                                // through, and errorNo is 1, not 0, when the service accepted it.
                                if (networkError == 0 && errorNo == 1) {
                                    downloadOriginImage(url);
                                    return;
                                }
                                failOriginal(
                                        WebProxyError::convertGeneralError(networkError, errorNo));
                            });
                },
                pod);
    } else if ((m_fileSource == 6 && m_subFileSource == 8) || m_fileSource == 8) {
        requestOrganizationFilesPreview(quint64(m_sid), m_fileId);
    } else if (m_fileSource == 5) {
        requestTeacherInFilesDownload(m_fileId);
    } else {
        OrvHttpManager::requestSourceFilePath(
                m_fileId, m_ownerUid, m_sourceFlag, m_sourceRefId,
                [this](ResponsePodPtr reply) { onSourceFilePath(reply); }, pod);
    }
}

void ImagePreview::onSourceFilePath(const ResponsePodPtr &reply)
{
    const int networkError = reply->networkError;
    // Starts as accepted, so a reply without error_info is judged by its path alone. A body that
    // is no JSON object leaves filePath empty and so ends as a failure.
    int errorNo = 1;
    QString filePath;
    if (networkError == 0) {
        const QJsonDocument doc = QJsonDocument::fromJson(reply->body);
        if (doc.isObject()) {
            const QJsonObject object = doc.object();
            const QJsonValue info = object.value(QStringLiteral("error_info"));
            if (info.isObject() && info.toObject().contains(QStringLiteral("errno")))
                errorNo = JsonNumbers::outcome(info.toObject().value(QStringLiteral("errno")));
            filePath = object.value(QStringLiteral("data"))
                               .toObject()
                               .value(QStringLiteral("filePath"))
                               .toString();
        }
    }
    // Only a reply that names the file, and does not refuse, leads to a
    // download; anything else ends the wait with a reason.
    if (networkError == 0 && errorNo == 1 && !filePath.isEmpty()) {
        downloadOriginImage(filePath);
        return;
    }
    // The service reported no error but named no file, so there is no error number to translate
    // and a general text is used.
    if (networkError == 0 && errorNo == 1)
        failOriginal(textById("ID_TheFileEncounteredProblem"));
    else
        failOriginal(WebProxyError::convertGeneralError(networkError, errorNo));
}

// The one way out for requests that bring no address. The button for the original stays as it is,
// so the user can try again.
void ImagePreview::failOriginal(const QString &text)
{
    qCInfo(lcImageView).noquote() << "error:" << text;
    stopLoading();
    ThemeMessageBox<1>::information(this, OrvUtils::getMessageBoxTitle(QMessageBox::Information),
                                    text, OrvMessageBox::Ok, OrvMessageBox::NoButton);
}

// Common path for the requests to the program's own service: it ends the spinner, then calls
// onSuccess or reports the error. The lambda copies onSuccess because the caller's function object
// is gone by the time the reply comes.
void ImagePreview::runOwnRequest(const QString &path, const QVariantMap &params,
                                 const std::function<void(const OrvNetworkResult &)> &onSuccess)
{
    const QString url
            = OrvUtils::urlSplicing({ OrvEngine::CoreEngine::instance()->getApiBaseUrl(), path });
    OrvNetworkUtil::instance()
            .getPostByUrlEncodeTask(url, params)
            ->run(QPointer<QObject>(this),
                  [this, onSuccess](std::shared_ptr<OrvNetworkResult> result) {
                      stopLoading();
                      if (result && result->isSuccess()) {
                          onSuccess(*result);
                          return;
                      }
                      // Without a result object there are no codes to read, so -1 stands in for
                      // both.
                      failOriginal(WebProxyError::convertGeneralError(
                              result ? result->qtNetworkError() : -1,
                              result ? result->getErrorNo() : -1));
                  });
}

QString ImagePreview::currentUidText()
{
    return QString::number(OrvEngine::CoreEngine::instance()->getUid());
}

void ImagePreview::requestOrganizationFilesDownload(quint64 sid, QString fileIds)
{
    runOwnRequest(QStringLiteral("cloudspace/api/organization/download"),
                  { { QStringLiteral("UID"), currentUidText() },
                    { QStringLiteral("fileIds"), fileIds },
                    { QStringLiteral("sid"), sid } },
                  [this](const OrvNetworkResult &result) {
                      const QJsonArray files = result.getDataJsonArray();
                      // The answer is a list, and one download is started per entry. An entry
                      // without a path reaches downloadOriginImage as an empty string, which
                      // reports it.
                      for (const QJsonValue &file : files)
                          downloadOriginImage(
                                  file.toObject().value(QStringLiteral("path")).toString());
                      qCInfo(lcImageView) << "cloudspace/api/organization/files/download: sucess ";
                  });
}

// Asks for a single file, so the answer is an object and not a list. A missing filePath turns into
// an empty string, and downloadOriginImage tells the user.
void ImagePreview::requestOrganizationFilesPreview(quint64 sid, quint64 orgFileId)
{
    runOwnRequest(QStringLiteral("cloudspace/api/organization/image/preview"),
                  { { QStringLiteral("UID"), currentUidText() },
                    { QStringLiteral("orgFileId"), orgFileId },
                    { QStringLiteral("sid"), sid } },
                  [this](const OrvNetworkResult &result) {
                      const QJsonObject data = result.getDataJsonObject();
                      downloadOriginImage(data.value(QStringLiteral("filePath")).toString());
                      qCInfo(lcImageView).noquote()
                              << "cloudspace/api/organization/image/preview: sucess "
                              << QString::fromUtf8(
                                         QJsonDocument(data).toJson(QJsonDocument::Compact));
                  });
}

void ImagePreview::requestTeacherInFilesDownload(quint64 fileId)
{
    runOwnRequest(QStringLiteral("clouddisk/api/teacherin/download"),
                  { { QStringLiteral("UID"), currentUidText() },
                    { QStringLiteral("fileId"), QString::number(fileId) } },
                  [this](const OrvNetworkResult &result) {
                      const QJsonObject data = result.getDataJsonObject();
                      if (data.contains(QStringLiteral("filePath")))
                          downloadOriginImage(data.value(QStringLiteral("filePath")).toString());
                      qCInfo(lcImageView) << "clouddisk/api/teacherin/download: sucess ";
                  });
}

// Fetches the original into the user's save folder, then decodes and caches it. An empty path ends
// the wait with a message. The downloader is a child of the window, so it goes with the window, or
// deletes itself after success or failure.
void ImagePreview::downloadOriginImage(QString path)
{
    if (path.isEmpty()) {
        stopLoading();
        ThemeMessageBox<1>::warning(this, OrvUtils::getMessageBoxTitle(QMessageBox::Warning),
                                    textById("ID_TheFileEncounteredProblem"), OrvMessageBox::Ok,
                                    OrvMessageBox::NoButton);
        return;
    }
    auto *downloader = new FileDownloader(this, QSet<QString>());
    const QString url
            = OrvUtils::urlSplicing({ OrvEngine::CoreEngine::instance()->getWebBaseUrl(), path });
    downloader->setTargetUrl(QUrl(url));
    // From now on the download button fetches this address, the original, and no longer the one
    // the load supplied.
    m_filePath = url;
    // The server names the file: only its bare name is used, and an
    // existing file of that name stays.
    const QString location = OrvUtils::handleSameFileName(
            QStringLiteral("%1/%2").arg(OrvUtils::defaultSaveFilePath(), bareFileName(m_fileName)),
            false);
    downloader->setFileLocation(location);
    // Copied, because the user may open another file while this one downloads. The cache entry
    // must carry the id the download was started for.
    const quint64 fileId = m_fileId;
    connect(downloader, &FileDownloader::finished, this, [this, downloader, location, fileId] {
        // The entry is appended after the decoding has started, yet still in time: finished is
        // delivered through the event loop, so onLoadOriginalPixmap finds the entry if it has to
        // remove it.
        decodeOriginal(fileId, location);
        setViewOriginalImageBtnVisible(false);
        m_originalCache.append({ fileId, location });
        downloader->deleteLater();
    });
    connect(downloader, &FileDownloader::error, this, [this, downloader](int, QString) {
        stopLoading();
        ThemeMessageBox<1>::warning(this, OrvUtils::getMessageBoxTitle(QMessageBox::Warning),
                                    textById("ID_TheFileEncounteredProblem"), OrvMessageBox::Ok,
                                    OrvMessageBox::NoButton);
        downloader->deleteLater();
    });
    downloader->download(QNetworkRequest::PreferNetwork);
}

// Remembers which file is being decoded, then hands the work to a worker thread. The lambda takes
// its own copy of the path and touches no member of the window. A second call replaces the watched
// future, so only the latest decoding is reported.
void ImagePreview::decodeOriginal(quint64 fileId, const QString &path)
{
    m_decodingFileId = fileId;
    m_decodingPath = path;
    m_pixmapWatcher->setFuture(QtConcurrent::run(
            [path] { return OrvUtils::loadFromPath(path, ImagePreview::m_MaxImageSize); }));
}

void ImagePreview::onLoadOriginalPixmap(QPixmap pixmap)
{
    Q_UNUSED(pixmap)
    if (m_downloaded) {
        // The file saved earlier is not the picture about to be shown, so the button goes back
        // from opening to downloading.
        m_downloadBtn->show();
        resetDownloadButton();
    }
    // An original that arrives after another file was loaded belongs to
    // that earlier file.
    if (m_decodingFileId != m_fileId) {
        stopLoading();
        return;
    }
    // Does not wait, because this slot runs once the watched future has finished.
    const QPixmap original = m_pixmapWatcher->result();
    if (original.isNull()) {
        // Keep the working preview; the file is no picture, so it is not
        // offered again from the cache.
        stopLoading();
        const QString path = m_decodingPath;
        // Matches by path and not by file id, so other originals in the cache stay.
        m_originalCache.erase(std::remove_if(m_originalCache.begin(), m_originalCache.end(),
                                             [path](const QPair<quint64, QString> &entry) {
                                                 return entry.second == path;
                                             }),
                              m_originalCache.end());
        setViewOriginalImageBtnVisible(true);
        ThemeMessageBox<1>::warning(this, OrvUtils::getMessageBoxTitle(QMessageBox::Warning),
                                    textById("ID_TheFileEncounteredProblem"), OrvMessageBox::Ok,
                                    OrvMessageBox::NoButton);
        return;
    }
    loadPlainPixmap(original);
    stopLoading();
}

// Ignores other windows' transfers and values below 1. The strip is not hidden at 100: that is
// left to downloadStatus, which knows that the transfer is complete.
void ImagePreview::downloadProgress(QString uuid, int progress)
{
    if (uuid != m_uuid || progress < 1)
        return;
    m_progressBar->setValue(progress);
    if (progress == 100)
        qCInfo(lcImageView).noquote() << "ImagePreview downloadProgress done" << uuid;
}

// Reacts to completion alone; other states leave the button as it was. From here on a click opens
// the file at m_downloadPath.
void ImagePreview::downloadStatus(QString uuid, FileTransferState::TransferState state)
{
    if (uuid != m_uuid || state != FileTransferState::Completed)
        return;
    qCInfo(lcImageView).noquote() << "ImagePreview downloadStatus done" << uuid << int(state);
    m_downloadBtn->setStyleSheet(QString::fromLatin1(kOpenStyle));
    m_progressBar->hide();
    m_dropdownBtn->show();
    m_downloaded = true;
}

// Actions ----------------------------------------------------------------

QVariantMap ImagePreview::cloudFileFields() const
{
    return { { QStringLiteral("file_name"), m_fileName } };
}

bool ImagePreview::sharesPicture() const
{
    // The cloud file itself (types 1 and 7) is shared by the client.
    return m_menuType == ImagePreviewMenu::CANVAS_LOCAL
            || m_menuType == ImagePreviewMenu::CHAT_IMAGE;
}

// Reached from the title bar and from the menu. For the two cloud types a signal asks the client
// to share the file; the other types hand a local file to the share tool, which needs a path and
// not a pixmap.
void ImagePreview::shareBtnSlot()
{
    if (Rules::refuses(*this, Action::Share) || !mayShare())
        return;
    switch (m_menuType) {
    case ImagePreviewMenu::CLOUD_FILE: {
        QVariantMap fields = cloudFileFields();
        fields.insert(QStringLiteral("input_device_type"), inputDeviceType());
        trackCloudFileOperation(QStringLiteral("转发"), fields,
                                "CloudFileOperation Image Share:", m_fileName, m_fileId);
        Q_EMIT signalShareFile();
        return;
    }
    case ImagePreviewMenu::CANVAS_LOCAL: {
        // A canvas picture exists only in memory, so it is written to a file first. The name is a
        // time stamp of 17 digits down to the millisecond, which keeps pictures shared one after
        // another apart.
        const QString path = m_tempFolder->nextPath(
                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"))
                        + QStringLiteral(".png"),
                QString());
        m_pixmap.save(path);
        ShareToChatTool::instance()->shareLocalImageFile(path, this);
        return;
    }
    case ImagePreviewMenu::CHAT_IMAGE: {
        const ChatInClassMessagePtr msg = currentMessage();
        if (!msg)
            return;
        // The file the window shows, found as loadPic finds it.
        const QString path = ChatInClassEngine::instance()->getFilePath(contentFileId(*msg));
        // While the picture is still downloading there may be no file, and then nothing is shared.
        if (isRegularFile(path))
            ShareToChatTool::instance()->shareLocalImageFile(path, this);
        return;
    }
    case ImagePreviewMenu::CLOUD_FILE_SHARED:
        Q_EMIT signalShareFile();
        return;
    default:
        if (m_currentIndex >= 0 && m_currentIndex < m_pathList.size())
            ShareToChatTool::instance()->shareLocalImageFile(m_pathList.at(m_currentIndex), this);
        return;
    }
}

void ImagePreview::onSave()
{
    if (Rules::refuses(*this, Action::Save))
        return;
    // The arg() overload with several strings fills all places in one pass, so a "%1" within the
    // folder's name is not taken for a place to fill.
    const QString name
            = QStringLiteral("%1/%2_%3")
                      .arg(OrvSettings::instance(QString())->getSaveAsFilesPath(),
                           QStringLiteral("Veltra"),
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    auto *dialog = new QFileDialog(this, textById("ID_SaveImageAs"), name,
                                   textById("ID_ImageFiles_JpgPngJpegBmp"));
    // The dialog outlives this method, so it has to delete itself once the user closes it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // open() ties the dialog's fileSelected to the slot and returns at once.
    dialog->open(this, SLOT(onSaveImage(QString)));

    // Sent as soon as the dialog is open, so it counts the wish to save and not a finished save.
    QVariantMap fields = cloudFileFields();
    fields.insert(QStringLiteral("input_device_type"), inputDeviceType());
    fields.insert(QStringLiteral("is_from_classroom"), m_loadType == 2);
    fields.insert(QStringLiteral("channel_source"), QStringLiteral("我的云盘"));
    trackCloudFileOperation(QStringLiteral("编辑保存"), fields,
                            "CloudFileOperation Image EditSave:", m_fileName, m_fileId);
}

void ImagePreview::onSaveImage(QString fileName)
{
    // Written once the dialog has closed; dropped with the window.
    QMetaObject::invokeMethod(
            this, [this, fileName] { saveImageTo(fileName); }, Qt::QueuedConnection);
}

// Writes the picture as loaded: rotation and zoom live in the view's matrix and do not reach the
// file. The target folder is tested first, so the user gets a reason instead of a general failure.
void ImagePreview::saveImageTo(const QString &fileName)
{
    QString errorText;
    if (!OrvUtils::folderIsWriteable(fileName, errorText)) {
        ThemeMessageBox<0>::information(this,
                                        OrvUtils::getMessageBoxTitle(QMessageBox::Information),
                                        errorText, OrvMessageBox::Ok, OrvMessageBox::NoButton);
        return;
    }
    OrvSettings::instance(QString())->setSaveAsFilesPath(fileName);
    bool saved = false;
    // Without a path list, as for chat messages and pixmaps from the host, the shown pixmap is
    // encoded anew. With one, the source file is copied instead, so it loses nothing by a second
    // encoding. An index outside the list leaves saved false and ends in the failure message.
    if (m_pathList.isEmpty()) {
        QImage image = m_pixmap.toImage();
        ImageFiles::tagUntaggedAsSRgb(image);
        saved = ImageFiles::replaceWithImage(image, fileName);
    } else if (m_currentIndex >= 0 && m_currentIndex < m_pathList.size()) {
        saved = ImageFiles::replaceWithCopy(m_pathList.at(m_currentIndex), fileName);
    }
    if (!saved) {
        ThemeMessageBox<0>::information(
                this, OrvUtils::getMessageBoxTitle(QMessageBox::Information),
                textById("ID_SaveImage_Failed"), OrvMessageBox::Ok, OrvMessageBox::NoButton);
    }
}

// Asks for a folder, writes the picture to a temporary file and uploads that file. exec() runs its
// own event loop, so after it nothing of the window may be touched until self has been tested.
void ImagePreview::onSaveToCloud()
{
    if (Rules::refuses(*this, Action::SaveToCloud) || !maySaveToCloud())
        return;
    auto *picker = new CloudFolderSelectWidget(CloudFolderSelectWidget::CloudDiskFolder, this, 0);
    // On the heap: the window may be deleted while the dialog runs, and
    // takes the dialog with it.
    const QPointer<OrvCustomNormalDialog> dialog
            = new OrvCustomNormalDialog(1, this, Qt::WindowFlags(), nullptr, false);
    dialog->setTitleText(textById("ID_CloudDisk_My"));
    dialog->setCenterWidget(picker, true);
    connect(picker, &CloudFolderSelectBaseWidget::signalOk, dialog, &QDialog::accept);
    connect(picker, &CloudFolderSelectBaseWidget::signalCancel, dialog, &QDialog::reject);
    const QPointer<ImagePreview> self(this);
    const QPointer<CloudFolderSelectWidget> pickerGuard(picker);
    // The folder id must be read before the dialog is deleted, since the picker goes with it.
    // pickerGuard is null if the window took both away during exec().
    const bool picked = dialog->exec() == QDialog::Accepted && pickerGuard;
    const qint64 folderId = picked ? pickerGuard->folderId() : 0;
    // If the window has already deleted the dialog, the pointer is null and delete does nothing.
    delete dialog.data();
    if (!self || !picked)
        return;
    trackCloudFileOperation(QStringLiteral("保存至云盘"), cloudFileFields(),
                            "CloudFileOperation Image SaveToCloud:", m_fileName, m_fileId);

    // The upload reads a file from disk, so m_tempSavePath must be written before addUploadItem
    // gets it.
    tempSave();
    auto *upload = new SaveToCloudDiskWidget(this);
    m_saveToCloudWidget = upload;
    upload->setFromData(m_fromType != 0, m_fileId);
    connect(upload, &SaveToCloudDiskWidget::saveToCloudDiskSucess, this,
            [this, upload](quint64 fileId, QString) {
                SimpleMessagePopup::popupSimpleMessage(textById("ID_SaveSuccessfully"), this, 0);
                upload->deleteLater();
                // Files of these origins are uploaded but not entered among the recently opened
                // ones.
                if (m_sourceFlag || m_fromType == 4 || m_fileSource == 3)
                    return;
                // addRecentOpen reads the flag and then reports the new cloud copy in place of the
                // opened file. It is set just for this call, so a later call again reports the
                // file on view.
                m_savedToCloud = true;
                m_savedCloudFileId = fileId;
                addRecentOpen();
                m_savedToCloud = false;
            });
    upload->addUploadItem(m_tempSavePath, quint64(folderId),
                          QSharedPointer<CosUploadPathPrefixPod>::create(
                                  QString::fromLatin1(kCloudUploadPrefix), 6, false, QString(),
                                  QString(), QString()),
                          true);
}

void ImagePreview::tempSave()
{
    // The server names the file: in the window's own folder that name can
    // meet no file of the user's.
    m_tempSavePath = m_tempFolder->nextPath(bareFileName(m_fileName), QString());
    QImage image = m_pixmap.toImage();
    ImageFiles::tagUntaggedAsSRgb(image);
    // No format is given, so Qt chooses the encoder by the suffix of the name.
    image.save(m_tempSavePath);
}

// Reports the file as recently opened. With m_savedToCloud set, the id is that of the new cloud
// copy and source and subsource are both 1; otherwise they are those of the file on view.
void ImagePreview::addRecentOpen()
{
    // The callback may run after the window is gone, so it holds a copy of the id and no pointer
    // to the window.
    const quint64 fileId = m_fileId;
    // Without a context: the client's cloud-disk views are refreshed even
    // when this window is gone before the reply.
    OrvHttpManager::requestAddRecntOpen(
            false, m_savedToCloud ? m_savedCloudFileId : m_fileId,
            m_savedToCloud ? 1 : m_fileSource, m_savedToCloud ? 1 : m_subFileSource, m_sourceFlag,
            m_recentOpenArg1, m_sid, m_recentOpenArg3,
            [fileId](ResponsePodPtr reply) { logRecentOpen(reply, fileId); },
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(), false, false), 0);
}

// Records where editing starts and then opens the shared editor with the loaded picture, without
// the rotation seen in the view. The tracking fields are built first because the editor is given
// its entrance page from them.
void ImagePreview::editBtnSlot()
{
    if (Rules::refuses(*this, Action::Edit) || !mayEdit())
        return;
    QVariantMap fields;
    // A menu type without an entry gives no entrance page: the field is left out of the tracking,
    // and the editor receives an empty string.
    static const QMap<int, QString> pages {
        { ImagePreviewMenu::CHAT_IMAGE, QStringLiteral("聊天图片预览页面") },
        { ImagePreviewMenu::CLOUD_FILE, QStringLiteral("云盘图片预览页面") },
        { ImagePreviewMenu::NOTE_IMAGE, QStringLiteral("笔记图片预览页面") },
        { ImagePreviewMenu::SCHEDULE_IMAGE, QStringLiteral("CurriculumSchedule") },
    };
    if (pages.contains(m_menuType))
        fields.insert(QStringLiteral("entrance_page"), pages.value(m_menuType));
    if (m_normalWindow) {
        fields.insert(QStringLiteral("is_from_classroom"), false);
    } else {
        fields.insert(QStringLiteral("is_from_classroom"), true);
        if (const QPointer<Model> model = Model::getInstance()) {
            QVariantMap classroom;
            model->getCommonTrackParams(classroom);
            // Pairs of the name to report and the name in the classroom's parameters; lesson_id,
            // for example, is reported as class_id. Missing or empty values are left out and not
            // sent as blanks.
            const QList<QPair<QString, QString>> keys {
                { QStringLiteral("school_id"), QStringLiteral("school_id") },
                { QStringLiteral("class_id"), QStringLiteral("lesson_id") },
                { QStringLiteral("class_role"), QStringLiteral("user_type") },
            };
            for (const auto &key : keys) {
                const QVariant value = classroom.value(key.second);
                if (value.isValid() && !value.toString().isEmpty())
                    fields.insert(key.first, value);
            }
        }
    }
    OrvTrack *track = OrvTrack::instance();
    track->track(QStringLiteral("StartEditingPictures"), fields);
    // Notes send a second event with the same fields and the button's name. The name is added
    // after the first event has been sent, so it does not appear there.
    if (m_menuType == ImagePreviewMenu::NOTE_IMAGE) {
        fields.insert(QStringLiteral("button_name"), QStringLiteral("编辑图片"));
        track->track(QStringLiteral("NotesToUse"), fields);
    }
    const QPointer<ImageEditor> editor = ImageEditor::instance();
    editor->setEntrancePage(fields.value(QStringLiteral("entrance_page")).toString());
    // A normal window passes itself along. A tool window passes its parent instead, so the editor
    // is not tied to the tool window.
    editor->showImage(m_fileName, m_pixmap, m_normalWindow, m_normalWindow ? this : parentWidget());
}

// Download and print -------------------------------------------------------

void ImagePreview::downloadBtnSlot()
{
    // The button has two roles: after a completed download it opens the saved file, before that it
    // asks for a place and starts the transfer. The right to download is tested only for the
    // second, since the file is already on disk in the first.
    if (m_downloaded) {
        onMenuOpenFile();
        return;
    }
    if (!mayDownload())
        return;
    if (m_filePath.isEmpty()) {
        qCWarning(lcImageView) << "ImagePreview url is empty";
        return;
    }
    // bareFileName cuts the server's name down to the name alone, and hyphens become underscores:
    // "my-photo.png" is offered as "my_photo.png".
    QString name = bareFileName(m_fileName);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QString dir = OrvSettings::instance(QString())->getSaveAsFilesPath();
    // mkpath also creates missing folders above it, so a save folder that was deleted does not
    // spoil the proposed path.
    if (!QDir(dir).exists())
        QDir().mkpath(dir);
    const QString proposed = OrvUtils::handleSameFileName(dir + QLatin1Char('/') + name, false);
    const QString ext = FileDialogs::offeredSuffix(name);
    const QString filter = m_menuType == ImagePreviewMenu::CANVAS_LOCAL
            ? textById("ID_ImageFiles_JpgPngJpegBmp")
            : FileDialogs::filterFor(ext);

    // The file dialog lets events run, and the window may be deleted meanwhile; self tells whether
    // members can still be used afterwards.
    const QPointer<ImagePreview> self(this);
    QString savePath = FileDialogs::saveFileName(this, textById("ID_SaveFile"), proposed, filter);
    if (!self)
        return;
    qCInfo(lcImageView).noquote() << "ImagePreview download savePath" << savePath << ", uuid"
                                  << m_uuid;
    if (savePath.isEmpty())
        return;
    OrvSettings::instance(QString())->setSaveAsFilesPath(savePath);
    // "photo.PNG" already has the type of "photo.png".
    savePath = FileNames::withSuffix(savePath, ext, Qt::CaseInsensitive);
    m_downloadPath = savePath;
    qCInfo(lcImageView).noquote() << "ImagePreview savePath" << m_downloadPath;
    m_progressBar->show();
    // The transfer is handed over by signal and runs elsewhere. m_uuid goes along and comes back
    // with downloadProgress and downloadStatus. The path is kept in m_downloadPath beforehand,
    // where opening the file looks for it.
    Q_EMIT FileTransferState::instance()->signalAddDownloadFile(m_filePath, savePath, m_uuid, 0,
                                                                QString(), QString());
    if (m_menuType == ImagePreviewMenu::CLOUD_FILE) {
        QVariantMap fields = cloudFileFields();
        fields.insert(QStringLiteral("input_device_type"), inputDeviceType());
        trackCloudFileOperation(QStringLiteral("下载"), fields,
                                "CloudFileOperation Image Download:", m_fileName, m_fileId);
    }
}

void ImagePreview::dropdownBtnSlot()
{
    // pos() is relative to the title bar, but the bar fills the window's top left corner without
    // margins, so the window's mapToGlobal gives the same point. The offset puts the menu below
    // the button and a little to its left.
    const QPoint pos = mapToGlobal(m_downloadBtn->pos()) + QPoint(-28, 19);
    auto *menu = new OrvMenu(OrvMenuToolDropDown);
    menu->setItemMargins(16, 0, 16, 0);
    menu->setArrow(Qt::AlignTop, 35);
    menu->addAction(textById("ID_Open"), this, SLOT(onMenuOpenFile()));
    menu->addAction(textById("ID_OpenFolder"), this, SLOT(onMenuOpenFolder()));
    menu->exec(pos);
    menu->carpace(nullptr)->deleteLater();
}

void ImagePreview::onMenuOpenFile()
{
    openDownloadedFile(m_downloadPath);
}

void ImagePreview::onMenuOpenFolder()
{
    // Collapses doubled slashes that arise when a folder ending in a slash is joined to a name:
    // "D:/pics//a.png" becomes "D:/pics/a.png".
    QString path = m_downloadPath;
    path.replace(QStringLiteral("//"), QStringLiteral("/"));
    showInFolder(path);
}

// Prints m_pixmap, the picture as loaded, so zoom and rotation on the screen do not change the
// printout.
void ImagePreview::onPrint()
{
    if (Rules::refuses(*this, Action::Print) || !mayPrint())
        return;
    qCInfo(lcImageView) << "onPrint----------------->";
    trackCloudFileOperation(QStringLiteral("打印"),
                            { { QStringLiteral("file_name"), m_fileName },
                              { QStringLiteral("is_from_classroom"), false } },
                            nullptr, m_fileName, m_fileId);
    runPrint(this, m_pixmap.toImage(), m_fileId, nullptr);
}
