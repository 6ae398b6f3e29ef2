/*
 * Shows a QR code that a phone scans to send photos, and passes what arrives on to listeners as
 * signals. The constructor builds the pages and asks for an upload page; the reply's address is
 * shortened, joined to the domain and drawn as the code. Each request carries a fresh id, and a
 * pushed photo counts only when it brings that id back. A single photo is decoded, turned and
 * signed in the panel, while a list of photos is passed on as addresses and sizes. A failed
 * request offers a retry, which starts the chain again with a new id. In the compact look the
 * panel deletes itself once the user turns away, so replies reach it through guarded pointers.
 */
#include "exam/uploadimagebyqrcodewidget.h"

#include "exam/examlogging.h"
#include "hub/imsignalobject.h"
#include "hub/loadingspinner_p.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"

#include "commanduploadphoto.h"
#include "commonpods.h"
#include "coreengine.h"
#include "framelessmanager.h"
#include "model.h"
#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "orvsettings.h"
#include "orvtitlebar.h"
#include "orvtouch.h"
#include "orvtrack.h"
#include "orvutilsdomain.h"
#include "orvutilselide.h"
#include "orvutilsimage.h"
#include "orvutilsmessagebox.h"
#include "orvutilsqrcode.h"
#include "orvutilsui.h"
#include "orvutilsurl.h"
#include "waitingspinnerwidget.h"
#include "webproxyerror.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QStringView>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <atomic>
#include <optional>

namespace {

// Shared by all panels and read when a panel sets up its timer, so a change affects panels made
// afterwards, not those already open. Atomic, so that setting and reading it need no lock.
std::atomic<int> g_loadingTimeout { 10000 };

// The mode with the small layout: code on the left, local and cloud choices on the right, no
// visible title bar, and a panel that goes away when it loses activation or a press lands outside
// it.
constexpr int kCompactMode = 1;

// Bounds on a photo a phone pushes. Its base64 text: a phone photo takes a
// few MiB, and a longer text is not decoded at all. What it declares: a
// picture of more pixels than 8192 x 8192 is not decoded either, since not
// every format decodes at a smaller size and a few kilobytes of PNG can
// declare gigabytes of pixels. What is kept: the photo is decoded to fit
// into 2000 x 2000, as the preview windows decode theirs; an answer image
// keeps 1920 on a side anyway.
constexpr int kMaxPhotoTextLength = 32 * 1024 * 1024;
// One factor is widened so that the limit has the 64-bit type of the pixel counts compared with
// it.
constexpr qint64 kMaxPhotoPixels = qint64(8192) * 8192;
constexpr QSize kMaxPhotoSize(2000, 2000);

// The bytes of a photo sent as base64 text, bare or as a data URL
// ("data:image/png;base64,..."); nothing for text that is neither.
std::optional<QByteArray> photoBytes(const QString &text)
{
    QStringView base64 = QStringView(text).trimmed();
    if (base64.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = base64.indexOf(QLatin1Char(','));
        // A data URL may also carry percent-encoded text. Only a header that ends in ";base64", as
        // in "data:image/png;base64", announces content that can be decoded here; a URL without a
        // comma has no content at all.
        if (comma < 0
            || !base64.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
            return std::nullopt;
        base64 = base64.mid(comma + 1);
    }
    // By default the decoder skips characters that are not base64 and would make bytes of nearly
    // any text. Aborting on errors turns such text away. toLatin1 replaces characters outside
    // Latin-1 with "?", which is no base64 character either, so they fail in the same way.
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// One pushed photo decoded within the bounds above; null, and logged, for
// a text or a picture beyond them and for one that is no picture.
QPixmap decodePhoto(const QString &text)
{
    // Checked before anything is converted, since the conversion to Latin-1 and the decoding each
    // make another copy of the text.
    if (text.size() > kMaxPhotoTextLength) {
        qCWarning(lcExam) << "phone photo of" << text.size()
                          << "characters left out: more than a photo may take";
        return {};
    }
    std::optional<QByteArray> bytes = photoBytes(text);
    QSize declared;
    if (bytes) {
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        // A picture whose size cannot be told before decoding is not
        // decoded: nothing would bound it.
        declared = QImageReader(&buffer).size();
    }
    // Multiplied in 64 bits because the declared sides can overflow an int: 50000 x 50000 is
    // 2500000000. 8000 x 6000 makes 48 million pixels and passes, 12000 x 9000 makes 108 million
    // and is left out.
    if (declared.isValid() && qint64(declared.width()) * declared.height() > kMaxPhotoPixels) {
        qCWarning(lcExam) << "phone photo declaring" << declared
                          << "left out: more pixels than a photo may have";
        return {};
    }
    // A valid declared size is possible only if bytes holds a value, which is what makes
    // dereferencing it correct here. Text that is no base64 and data without a readable size both
    // end as the null pixmap logged below.
    const QPixmap pixmap
            = declared.isValid() ? OrvUtils::loadFromData(*bytes, kMaxPhotoSize, true) : QPixmap();
    if (pixmap.isNull())
        qCWarning(lcExam) << "phone photo that is no image left out";
    return pixmap;
}

QScreen *screenUnderPointer()
{
    const QPoint pointer = QCursor::pos();
    if (QScreen *screen = QGuiApplication::screenAt(pointer))
        return screen;
    // Second try for a pointer that sits just past a screen's right or bottom edge: a screen
    // covering columns 0 to 1919 also matches column 1920 here. If that finds nothing either, the
    // primary screen is taken.
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->geometry().adjusted(0, 0, 1, 1).contains(pointer))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

// The model is asked only for classroom panels, and without a model the answer is false, so the
// ordinary sizes apply.
bool isTabletClass(bool classroom)
{
    if (!classroom)
        return false;
    const QPointer<Model> model = Model::getInstance();
    return model && model->isTabletClass();
}

// The compact look's hint and choice texts: elided to their 72 pixels,
// whole in the tool tip.
void setElidedText(QWidget *widget, const QString &text)
{
    // Measured with a 12 pixel font because the style sheets of the hint and the choices set that
    // size. If one of them changes, this number has to change with it, or the text is cut at the
    // wrong place.
    QFont font = widget->font();
    font.setPixelSize(12);
    const QString elided = OrvUtils::getElidedText(font, text, 72);
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(elided);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(elided);
    widget->setToolTip(text);
}

// One of the compact look's two alternatives: an icon and a text, the
// whole 131 x 40 area one button.
QPushButton *createChoice(QWidget *parent, const char *name, const QString &iconStyle,
                          const QString &text)
{
    auto *choice = new QPushButton(parent);
    choice->setObjectName(QLatin1String(name));
    choice->setFixedSize(131, 40);
    choice->setStyleSheet(QStringLiteral("background:#F7F7F7;border:0px;"));
    choice->setCursor(Qt::PointingHandCursor);
    auto *icon = new QPushButton(choice);
    icon->setFixedSize(20, 20);
    icon->setStyleSheet(iconStyle);
    icon->setCursor(Qt::PointingHandCursor);
    auto *label = new QPushButton(choice);
    label->setFixedWidth(72);
    label->setStyleSheet(
            QStringLiteral("border:0px;font-size: 12px;font-weight: 400;color: #232323;"));
    label->setCursor(Qt::PointingHandCursor);
    setElidedText(label, text);
    auto *layout = new QHBoxLayout(choice);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(icon);
    layout->addSpacing(8);
    layout->addWidget(label);
    layout->addStretch();
    // The icon and the label are buttons of their own and lie on top of the choice, so they
    // receive the clicks on them. Passing those on makes the whole area act as one button; callers
    // connect to the choice alone.
    QObject::connect(icon, &QPushButton::clicked, choice, &QPushButton::click);
    QObject::connect(label, &QPushButton::clicked, choice, &QPushButton::click);
    return choice;
}

// True when window is the panel's own or one of its children's (its error
// box): turning to those is not turning away from the panel.
bool belongsTo(const QWidget *panel, const QWidget *window)
{
    // Parent links lead from a dialog to the widget that owns it, across window borders, so a box
    // opened on the panel is found to belong to it. A null window, as when another application is
    // active, belongs to nothing.
    for (const QWidget *widget = window; widget; widget = widget->parentWidget()) {
        if (widget == panel)
            return true;
    }
    return false;
}

template<int Theme>
void openRetryBox(UploadImageByQRCodeWidget *panel, const QString &text,
                  const std::function<void(OrvMessageBox::StandardButton)> &answer)
{
    auto *box = ThemeMessageBox<Theme>::create(
            panel, OrvUtils::getMessageBoxTitle(QMessageBox::Critical), text,
            OrvMessageBox::Ok | OrvMessageBox::Cancel, OrvMessageBox::Ok, {});
    // Only the captions change. The answer still arrives as Ok or Cancel, and that is what the
    // handler in onGetPicQcodeFinished compares with.
    box->button(OrvMessageBox::Ok)->setText(textById("ID_Retry"));
    box->button(OrvMessageBox::Cancel)->setText(textById("ID_Cancel"));
    ThemeMessageBox<Theme>::connectAndOpen(box, panel, answer);
}

} // namespace

// The order of the steps matters: the size is fixed before initUi, which derives the code's side
// from it; the frame setup reads the title bar that initUi makes; and the request comes after
// both, since it starts the spinner.
UploadImageByQRCodeWidget::UploadImageByQRCodeWidget(QWidget *parent, bool classroom, int mode,
                                                     int imageSupport)
    : QWidget(parent)
    , m_classroom(classroom)
    , m_command(new CommandUploadPhoto(this))
    , m_mode(mode)
    , m_imageSupport(imageSupport)
{
    QFile style(classroom
                        ? QStringLiteral(":/im/qss/OrvCommon/UploadImageByQRCodeWidget_dark.qss")
                        : QStringLiteral(":/im/qss/OrvCommon/UploadImageByQRCodeWidget_light.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    else
        qCWarning(lcExam) << "phone upload panel: no style sheet" << style.fileName();

    setWindowFlags(windowFlags() | Qt::Tool);

    if (isTabletClass(classroom)) {
        const int screenHeight = screenUnderPointer()->geometry().height();
        // On a screen 1080 high this gives a content height of 305 and a width of 283, so the
        // window is 283 x 329. The extra 24 pixels are the height of the classroom title bar made
        // in initUi. The two members stay set for createContentWidget.
        m_contentHeight = int(screenHeight * 28.3 / 100);
        m_contentWidth = m_contentHeight * 93 / 100;
        setFixedSize(m_contentWidth, m_contentHeight + 24);
    } else if (!classroom && mode == kCompactMode) {
        setFixedSize(268, 138);
    } else {
        setFixedSize(340, 340);
    }

    initUi();

    connect(m_command, &CommandUploadPhoto::response, this,
            &UploadImageByQRCodeWidget::onUploadPhoto);
    connect(ImSignalObject::instance(), &ImSignalObject::signalCloseOtherQrCodeWidget, this,
            &UploadImageByQRCodeWidget::closeWidget);

    FramelessManager::Options options;
    options.titleBarHeight = m_titleBar->height();
    options.dark = classroom;
    FramelessManager::addWindow(FramelessManager::createWindowHandle(this), options);

    // Ends in startLoading, which uses the spinner and the timer, so it must not move above
    // initUi.
    requestPicQcode();

    if (mode == kCompactMode) {
        setAttribute(Qt::WA_DeleteOnClose);
        setFocus();
        // A widget has no window handle before its native window exists, so this connection
        // belongs below the frame setup. The signal comes on gaining activation as well as on
        // losing it, hence the first check in the handler.
        connect(windowHandle(), &QWindow::activeChanged, this, [this] {
            if (isActiveWindow())
                return;
            if (belongsTo(this, QApplication::activeWindow()))
                return;
            // Deletes the panel without going through closeWidget, so listeners get no
            // rejectUploadImage in this case. Deferred deletion lets the running handler finish,
            // and asking for it twice does no harm.
            deleteLater();
        });
        connect(OrvTouch::instance(), &OrvTouch::mousePressed, this,
                [this](QWindow *window, const QPoint &pos, bool) {
                    // A press in a window that belongs to the panel, such as its retry box, must
                    // not remove the panel even though it lies outside the panel's rectangle. The
                    // panel's own window is skipped here because the position test below decides
                    // about it.
                    for (QWidget *top : QApplication::topLevelWidgets()) {
                        if (top != this && top->windowHandle() == window && window
                            && belongsTo(this, top))
                            return;
                    }
                    if (!rect().contains(mapFromGlobal(pos)))
                        deleteLater();
                });
    }
}

UploadImageByQRCodeWidget::~UploadImageByQRCodeWidget() = default;

void UploadImageByQRCodeWidget::setEnableWaterMark(bool enable)
{
    // Only remembered. A photo already on display gets or loses its signature the next time
    // updateDisplayPixmap runs, that is on a turn or a new photo.
    m_waterMark = enable;
}

void UploadImageByQRCodeWidget::setLoadingTimeout(int milliseconds)
{
    g_loadingTimeout = milliseconds;
}

int UploadImageByQRCodeWidget::loadingTimeout()
{
    return g_loadingTimeout;
}

void UploadImageByQRCodeWidget::initUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bar is made in the compact look too, where it stays hidden, because the constructor
    // reads its height for the window frame.
    m_titleBar = new OrvTitleBar(
            this, m_classroom ? 24 : 60, OrvTitleBar::CloseButton | OrvTitleBar::MinimizeButton,
            QSize(30, 24), textById("ID_UploadImageByQRCodeWidget_ScanUploadPhoto"), m_classroom);
    connect(m_titleBar, &OrvTitleBar::signalCloseBtnClick, this,
            &UploadImageByQRCodeWidget::closeWidget);
    // The compact look closes by turning away; its title bar only lends
    // its height to the window frame.
    if (m_mode != kCompactMode)
        layout->addWidget(m_titleBar);
    else
        m_titleBar->hide();
    layout->addWidget(createContentWidget());
    initLoadingWidget();
}

QWidget *UploadImageByQRCodeWidget::createContentWidget()
{
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("contentWidget"));
    m_stackedLayout = new QStackedLayout(content);
    m_stackedLayout->setContentsMargins(0, 0, 0, 0);
    m_stackedLayout->setSpacing(0);

    auto *qrPage = new QWidget(content);
    m_qrLabel = new QLabel(qrPage);
    m_qrLabel->setObjectName(QStringLiteral("qrCodeLabel"));
    if (m_mode != kCompactMode) {
        // m_contentWidth is above 0 only in a tablet class; a width of 283 gives a code of 237
        // pixels a side. Other panels use 240.
        const int side = m_contentWidth > 0 ? m_contentWidth * 84 / 100 : 240;
        m_qrLabel->setFixedSize(side, side);
        auto *column = new QVBoxLayout(qrPage);
        column->setAlignment(Qt::AlignCenter);
        column->addWidget(m_qrLabel, 0, Qt::AlignCenter);
    } else {
        m_qrLabel->setFixedSize(64, 64);
        auto *frame = new QWidget(qrPage);
        frame->setFixedSize(68, 68);
        frame->setAttribute(Qt::WA_StyledBackground);
        frame->setStyleSheet(QStringLiteral("background:#F7F7F7;"));
        auto *frameLayout = new QVBoxLayout(frame);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        m_qrLabel->setParent(frame);
        frameLayout->addWidget(m_qrLabel, 0, Qt::AlignCenter);

        auto *hint = new QLabel(qrPage);
        hint->setFixedWidth(72);
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        hint->setStyleSheet(QStringLiteral("font-size:12px;font-weight: 400;color: #232323;"));
        setElidedText(hint, textById("ID_UploadPictureByQRC"));

        auto *codeColumn = new QVBoxLayout;
        codeColumn->setContentsMargins(0, 0, 0, 0);
        codeColumn->setSpacing(0);
        codeColumn->addStretch();
        codeColumn->addWidget(frame, 0, Qt::AlignHCenter);
        codeColumn->addSpacing(4);
        codeColumn->addWidget(hint, 0, Qt::AlignHCenter);
        codeColumn->addStretch();

        auto *divider = new QWidget(qrPage);
        divider->setFixedSize(1, 90);
        divider->setAttribute(Qt::WA_StyledBackground);
        divider->setStyleSheet(QStringLiteral("background:#EBEBEB;"));

        QPushButton *local = createChoice(
                qrPage, "uploadLocalImage",
                QStringLiteral("border:0px;image:url(:/common/images/common/uploadLocalImage.svg)"),
                textById("ID_Upload_Local_Image"));
        // Connected signal to signal: the panel only reports the choice, here and for the cloud
        // button, and leaves the upload to the listener.
        connect(local, &QPushButton::clicked, this,
                &UploadImageByQRCodeWidget::signalUploadLocalImage);
        QPushButton *cloud = createChoice(
                qrPage, "uploadCloudImage",
                QStringLiteral("border:0px;image:url(:/common/images/common/uploadCloudImage.svg)"),
                textById("ID_Upload_Cloud_Image"));
        connect(cloud, &QPushButton::clicked, this,
                &UploadImageByQRCodeWidget::signalUploadCloudImage);
        auto *choices = new QVBoxLayout;
        choices->setContentsMargins(0, 0, 0, 0);
        choices->setSpacing(10);
        choices->setAlignment(Qt::AlignCenter);
        choices->addWidget(local);
        choices->addWidget(cloud);

        auto *row = new QHBoxLayout(qrPage);
        row->setAlignment(Qt::AlignCenter);
        row->setSpacing(0);
        row->addLayout(codeColumn);
        row->addSpacing(12);
        row->addWidget(divider, 0, Qt::AlignVCenter);
        row->addSpacing(12);
        row->addLayout(choices);
    }
    m_stackedLayout->addWidget(qrPage);
    m_stackedLayout->addWidget(createImageViewWidget());
    // Pages are numbered in the order they were added: 0 is the code, 1 the image view. The panel
    // starts on the code, which is still blank until the address arrives.
    m_stackedLayout->setCurrentIndex(0);
    return content;
}

QWidget *UploadImageByQRCodeWidget::createImageViewWidget()
{
    // Created without a parent. Adding it to the stacked layout gives it one, so it is deleted
    // along with the content widget.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("imageWidget"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_graphicsView = new QGraphicsView(page);
    m_graphicsView->setObjectName(QStringLiteral("graphicsView"));
    m_graphicsView->setAlignment(Qt::AlignCenter);
    m_graphicsView->setDragMode(QGraphicsView::ScrollHandDrag);
    m_graphicsView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // A view does not own the scene set on it, so the view is made the scene's parent to have it
    // deleted in time. The pixmap item in turn belongs to the scene from addItem on; m_pixmapItem
    // only points to it.
    auto *scene = new QGraphicsScene(m_graphicsView);
    m_pixmapItem = new QGraphicsPixmapItem;
    m_pixmapItem->setTransformationMode(Qt::SmoothTransformation);
    m_pixmapItem->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    scene->addItem(m_pixmapItem);
    m_graphicsView->setScene(scene);
    layout->addWidget(m_graphicsView);

    auto *bottom = new QWidget(page);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    bottom->setFixedHeight(40);
    auto *bar = new QHBoxLayout(bottom);
    bar->setContentsMargins(20, 0, 20, 0);
    bar->setSpacing(0);
    // Buttons go into the bar in the order of the calls, so the spacings and the stretch between
    // the calls place the two turning buttons on the left and the confirm and cancel buttons on
    // the right.
    const auto addButton = [bottom, bar](const char *name, QSize size, const QString &text) {
        auto *button = new QPushButton(text, bottom);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(size);
        bar->addWidget(button);
        return button;
    };
    QPushButton *left = addButton("leftRotateBtn", QSize(24, 24), QString());
    bar->addSpacing(20);
    QPushButton *right = addButton("rightRotateBtn", QSize(24, 24), QString());
    bar->addStretch();
    QPushButton *ok = addButton("okBtn", QSize(80, 28), textById("ID_Ok_UploadImageByQRCode"));
    bar->addSpacing(20);
    QPushButton *cancel = addButton("cancelBtn", QSize(80, 28), textById("ID_Cancel"));
    connect(left, &QPushButton::clicked, this, &UploadImageByQRCodeWidget::leftRotateSlot);
    connect(right, &QPushButton::clicked, this, &UploadImageByQRCodeWidget::rightRotateSlot);
    connect(ok, &QPushButton::clicked, this, &UploadImageByQRCodeWidget::okBtnSlot);
    connect(cancel, &QPushButton::clicked, this, &UploadImageByQRCodeWidget::cancelBtnSlot);
    layout->addWidget(bottom);
    return page;
}

void UploadImageByQRCodeWidget::initLoadingWidget()
{
    m_loadingWidget = createLoadingSpinner(this);
    m_loadingTimer = new QTimer(this);
    // The timeout is read once, here. The timer repeats by nature, but loadingTimeOutSlot stops it
    // through stopLoading, so each loading phase times out at most once.
    m_loadingTimer->setInterval(loadingTimeout());
    connect(m_loadingTimer, &QTimer::timeout, this, &UploadImageByQRCodeWidget::loadingTimeOutSlot);
}

void UploadImageByQRCodeWidget::startLoading(QString Text)
{
    // Kept for stopLoading, which reports how long the spinner was shown.
    m_loadingStart = QDateTime::currentMSecsSinceEpoch();
    m_loadingWidget->stop();
    m_loadingWidget->setText(Text, false);
    m_loadingWidget->start();
    // Starting a running timer begins its interval anew, so a retry gets the full time.
    m_loadingTimer->start();
}

// Reached from the reply and from the timeout alike. The duration is reported in seconds with a
// fraction: 2500 ms becomes 2.5.
void UploadImageByQRCodeWidget::stopLoading()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    OrvTrack::instance()->track(
            QStringLiteral("LoadingTips"),
            { { QStringLiteral("product_mode"), QStringLiteral("教室") },
              { QStringLiteral("page_name"), QStringLiteral("扫码上传图片二维码加载") },
              { QStringLiteral("$event_duration"), double(now - m_loadingStart) / 1000.0 } });
    if (m_loadingTimer->isActive())
        m_loadingTimer->stop();
    m_loadingWidget->stop();
    m_loadingWidget->hide();
    m_loadingWidget->update();
}

void UploadImageByQRCodeWidget::loadingTimeOutSlot()
{
    // Takes away the spinner and nothing else. The request is not cancelled, and a reply that
    // comes later still sets the code or opens the retry box.
    stopLoading();
}

void UploadImageByQRCodeWidget::closeWidget()
{
    // The signal that closes other panels reaches hidden ones as well. This check keeps those
    // silent and makes a second call harmless, so one closing gives one rejectUploadImage.
    if (!isVisible())
        return;
    // In the compact look closing also deletes the panel, but only through deleteLater, so the
    // signal on the next line is still sent by a living object.
    close();
    Q_EMIT rejectUploadImage();
}

void UploadImageByQRCodeWidget::leftRotateSlot()
{
    m_rotation -= 90;
    // The angle stays between -270 and 270: a fourth turn in one direction reaches 360 or -360 and
    // becomes 0, which updateDisplayPixmap takes as no turn needed.
    if (m_rotation <= -360 || m_rotation >= 360)
        m_rotation = 0;
    updateDisplayPixmap();
}

void UploadImageByQRCodeWidget::rightRotateSlot()
{
    m_rotation += 90;
    if (m_rotation <= -360 || m_rotation >= 360)
        m_rotation = 0;
    updateDisplayPixmap();
}

void UploadImageByQRCodeWidget::okBtnSlot()
{
    // Sends the picture as displayed, with its turn and signature. It is null as long as no single
    // photo has arrived.
    Q_EMIT acceptUploadImage(m_displayPixmap);
}

void UploadImageByQRCodeWidget::cancelBtnSlot()
{
    closeWidget();
}

void UploadImageByQRCodeWidget::requestPicQcode()
{
    // A new id for each request, retries included. Photos sent through a code from an earlier
    // request then no longer match in onUploadPhoto.
    m_requestUUid = OrvUtils::createUuid();
    const bool multiple
            = OrvSettings::instance()
                      ->getBackgroundConfig(QStringLiteral("UploadMultipleImages"), true)
                      .toBool();
    int tag;
    // Modes 0 and 1 ask for an exam page, and m_imageSupport picks which of the two kinds. Any
    // other mode follows the background setting for several images, which counts as on when it is
    // not set.
    if (m_mode == 0 || m_mode == 1) {
        tag = m_imageSupport != 0 ? CommonPodsNs::UploadExamPhotos
                                  : CommonPodsNs::UploadExamPhotosWithoutImages;
    } else {
        tag = multiple ? CommonPodsNs::UploadMultiplePhotos : CommonPodsNs::UploadSinglePhoto;
    }
    requestGetQRCode(tag);
    startLoading(textById("ID_Loading_Ellipsis"));
}

void UploadImageByQRCodeWidget::requestGetQRCode(int tag)
{
    // onUploadPhoto looks for the same key in the appendix of a pushed photo, so the name has to
    // stay identical in both places.
    const QString appendix = QString::fromUtf8(
            QJsonDocument(QJsonObject { { QStringLiteral("requestUUid"), m_requestUUid } })
                    .toJson(QJsonDocument::Compact));
    // The panel may be gone when the reply arrives, as the compact one deletes itself. Both nested
    // callbacks therefore hold this guard, which turns null with the panel, and neither captures
    // the bare pointer.
    const QPointer<UploadImageByQRCodeWidget> guard(this);
    OrvHttpManager::requestGetQRCode(
            CommonPodsNs::RequestQRCodeTag(tag), appendix,
            [guard](const ResponsePodPtr &reply) {
                OrvHttpResponseParser::commonParseDataObjectAndErrors(
                        reply,
                        [guard](const QJsonObject &data, int networkError, int errorNo,
                                const QString &errorString) {
                            if (guard)
                                guard->onGetPicQcodeFinished(data, networkError, errorNo,
                                                             errorString);
                        },
                        false);
            },
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this), false, false));
}

void UploadImageByQRCodeWidget::onGetPicQcodeFinished(QJsonObject jsonDataObject, int networkError,
                                                      int errorNo, QString errorString)
{
    stopLoading();
    // Success takes both values: networkError 0 and errorNo 1. An errorNo of 0 is a failure here.
    if (networkError != 0 || errorNo != 1) {
        qCInfo(lcExam).noquote() << QStringLiteral("networkError=%1, errorNo=%2, errorString=%3")
                                            .arg(networkError)
                                            .arg(errorNo)
                                            .arg(errorString);
        const QString text = WebProxyError::convertGetPicQcodeError(networkError, errorNo);
        // Retry runs the whole request again, with a new id and spinner. Any other button closes
        // the panel, so listeners are told that no photo will come.
        const auto answer = [this](OrvMessageBox::StandardButton button) {
            if (button == OrvMessageBox::Ok)
                requestPicQcode();
            else
                closeWidget();
        };
        if (m_classroom)
            openRetryBox<0>(this, text, answer);
        else
            openRetryBox<1>(this, text, answer);
        return;
    }
    const int tag = jsonDataObject.value(QStringLiteral("tag")).toInt(0);
    // The reply names the kind of page it opens. For one that does not take photos no code is
    // drawn, and the user sees no message.
    if (tag != CommonPodsNs::UploadSinglePhoto && tag != CommonPodsNs::UploadMultiplePhotos
        && tag != CommonPodsNs::UploadExamPhotos
        && tag != CommonPodsNs::UploadExamPhotosWithoutImages) {
        qCInfo(lcExam) << "phone upload page of tag" << tag << "is not for photos";
        return;
    }
    // Kept in a member because the next reply may bring no short address, and onGetLurlTransToSurl
    // then falls back on this one.
    m_pageUrl = jsonDataObject.value(QStringLiteral("pageUrl")).toString();
    const QPointer<UploadImageByQRCodeWidget> guard(this);
    OrvHttpManager::requstLurlTransToSurl(
            m_pageUrl,
            [guard](const ResponsePodPtr &reply) {
                OrvHttpResponseParser::parseRequstLurlTransToSurl(
                        reply,
                        [guard](QString &surl, int networkError, int errorNo,
                                const QString &errorString) {
                            if (guard)
                                guard->onGetLurlTransToSurl(surl, networkError, errorNo,
                                                            errorString);
                        });
            },
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this), false, false));
}

void UploadImageByQRCodeWidget::onGetLurlTransToSurl(QString &surl, int networkError, int errorNo,
                                                     QString errorString)
{
    // A failed shortening is logged but not shown to the user, since the long address opens the
    // same page; it only makes a denser code.
    const bool shortened = !surl.isEmpty() && errorNo == 1;
    if (!shortened) {
        qCInfo(lcExam).noquote() << "phone upload page not shortened, the long address is used:"
                                 << QStringLiteral("networkError=%1, errorNo=%2, errorString=%3")
                                            .arg(networkError)
                                            .arg(errorNo)
                                            .arg(errorString);
    }
    const QString text = OrvUtils::urlSplicing(
            { OrvUtils::getDomainUrl(true, true), shortened ? surl : m_pageUrl });
    QPixmap code;
    if (!code.loadFromData(OrvUtils::genQrCode(text, 1, Qt::black, QStringLiteral("#FFFFFF")))) {
        qCWarning(lcExam) << "phone upload page: no QR code for an address of" << text.size()
                          << "characters";
        return;
    }
    // Fast scaling keeps the edges of the squares hard, where smoothing would blur them and make
    // scanning harder. The label has a fixed size, so its size is already right before the panel
    // is first shown.
    m_qrLabel->setPixmap(
            code.scaled(m_qrLabel->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void UploadImageByQRCodeWidget::onUploadPhoto()
{
    const QJsonObject appendix = QJsonDocument::fromJson(m_command->getAppendix()).object();
    // Every open panel has a command object of its own, so a push may be meant for another panel
    // or for an earlier code. Only the id of this panel's latest request is accepted.
    if (appendix.value(QStringLiteral("requestUUid")).toVariant().toString() != m_requestUUid)
        return;
    const QByteArray photoData = m_command->getPhotoData();
    const unsigned int tag = m_command->getTag();
    switch (tag) {
    case CommonPodsNs::UploadSinglePhoto: {
        const std::vector<QPixmap> pixmaps = parsePixmapArray(photoData, 1);
        if (pixmaps.empty())
            return;
        // The image page keeps the photo for turning and signing; only
        // what fills it differs from a photo reported through the page.
        m_sourcePixmap = pixmaps.front();
        // Reset before drawing, or a new photo would appear with the turn given to the previous
        // one.
        m_rotation = 0;
        updateDisplayPixmap();
        // Sends the photo as decoded, without the signature; the displayed version goes out
        // through okBtnSlot. It is the last step because a listener may close the panel in
        // response.
        Q_EMIT acceptUploadImage(pixmaps.front());
        return;
    }
    case CommonPodsNs::UploadMultiplePhotos:
    case CommonPodsNs::UploadExamPhotos:
    case CommonPodsNs::UploadExamPhotosWithoutImages: {
        const QJsonArray array = QJsonDocument::fromJson(photoData).array();
        qCInfo(lcExam).noquote() << QString::fromUtf8(
                QJsonDocument(array).toJson(QJsonDocument::Compact));
        // Nothing is downloaded or checked here. Data that is no JSON array gives an empty list,
        // and the signal is sent even then, so listeners have to cope with no images.
        std::vector<std::pair<QString, QSize>> images;
        images.reserve(array.size());
        for (const QJsonValue &value : array) {
            const QJsonObject photo = value.toObject();
            // Sizes come as decimal texts; a JSON number reads as 0.
            images.emplace_back(photo.value(QStringLiteral("url")).toString(),
                                QSize(photo.value(QStringLiteral("width")).toString().toInt(),
                                      photo.value(QStringLiteral("height")).toString().toInt()));
        }
        Q_EMIT acceptUploadMultipleImages(images);
        return;
    }
    default:
        qCInfo(lcExam).noquote() << tag << "other tag, UploadPhotoInfo will be ignore";
        return;
    }
}

std::vector<QPixmap> UploadImageByQRCodeWidget::parsePixmapArray(const QByteArray &photoData,
                                                                 int limit) const
{
    std::vector<QPixmap> pixmaps;
    for (const QJsonValue &value : QJsonDocument::fromJson(photoData).array()) {
        // Tested before decoding, so no photo beyond the limit costs any work. Entries that fail
        // do not count: with a limit of 1 and a broken first entry, the second one is taken.
        if (int(pixmaps.size()) >= limit)
            break;
        const QPixmap pixmap = decodePhoto(value.toString());
        if (!pixmap.isNull())
            pixmaps.push_back(pixmap);
    }
    return pixmaps;
}

void UploadImageByQRCodeWidget::updateDisplayPixmap()
{
    // Starts from the untouched source each time, so repeated turns lose no quality and signatures
    // do not pile up. Turning comes before signing, which keeps the name upright in the lower
    // right corner at every angle.
    QPixmap pixmap = m_sourcePixmap;
    if (m_rotation != 0)
        pixmap = rotatePixmap(pixmap, m_rotation);
    if (m_waterMark)
        pixmap = addWaterMark(pixmap);
    m_displayPixmap = pixmap;
    m_pixmapItem->setPixmap(pixmap);
    // Set explicitly because a scene's own rectangle only grows: after a large photo, a smaller
    // one would otherwise keep the old scroll range.
    m_graphicsView->setSceneRect(m_pixmapItem->boundingRect());
    m_graphicsView->centerOn(m_pixmapItem);
}

QPixmap UploadImageByQRCodeWidget::addWaterMark(QPixmap pixmap)
{
    if (pixmap.isNull())
        return pixmap;
    QString name = OrvEngine::CoreEngine::instance()->currentNickName();
    // When a model exists its user name replaces the engine's nickname; the nickname serves only
    // without one.
    if (const QPointer<Model> model = Model::getInstance())
        name = model->getUserName(0);
    const QString text = QStringLiteral("@") + name;

    // The copy shares its pixels until the painter starts on it and then gets its own. So pixmap
    // stays unsigned and can be returned as it is when the name does not fit.
    QPixmap signedPixmap = pixmap;
    QPainter painter(&signedPixmap);
    QFont font = painter.font();
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    const int advance = metrics.horizontalAdvance(text);
    // The text may start a few pixels left of the picture's edge: the
    // client's rule, kept so signed photos look the same everywhere.
    if (advance >= pixmap.width() + 5 || metrics.height() >= pixmap.height() + 2)
        return pixmap;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 0, 0, 60));
    painter.setBrush(QBrush(QLinearGradient()));
    // A path is used because drawing it applies the pen to the outline of the letters and the
    // brush to their inside; drawText would use the pen alone.
    QPainterPath path;
    // The position is that of the baseline, so the ascent is added to the top of the line. In a
    // 400 x 100 picture, a text 60 wide and 17 high with an ascent of 13 starts at x 335 on
    // baseline 94, leaving 5 pixels on the right and 2 below.
    path.addText(pixmap.width() - advance - 5,
                 pixmap.height() - metrics.height() + metrics.ascent() - 2, font, text);
    painter.drawPath(path);
    // Painting has to be over before the pixmap is handed out, as one should not be copied while a
    // painter is active on it.
    painter.end();
    return signedPixmap;
}

QPixmap UploadImageByQRCodeWidget::rotatePixmap(QPixmap pixmap, int rotateAngle)
{
    // Positive angles turn clockwise. The result has the size of the turned picture, so a quarter
    // turn makes 300 x 400 out of 400 x 300.
    return pixmap.transformed(QTransform().rotate(rotateAngle, Qt::ZAxis),
                              Qt::SmoothTransformation);
}

void UploadImageByQRCodeWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (!m_classroom)
        return;
    // Only the classroom look paints its own background and border; otherwise nothing is drawn
    // here.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(QStringLiteral("#2f2f2f")));
    painter.setPen(QColor(QStringLiteral("#3f3f3f")));
    // A one pixel pen draws the right and bottom lines just past the rectangle it is given, so
    // without the adjustment both would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
