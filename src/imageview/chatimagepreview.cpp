/*
 * Shows chat images or local picture files one at a time, with paging, zoom, rotation and actions
 * such as print and save. Each load() fills a message list or a path list between openLoad() and
 * Rules::closeLoad(); m_loadType later tells which list m_currentIndex points into. For a message,
 * loadPic() takes the local file or masks the thumbnail while the engine downloads, and engine
 * signals matched by local id bring the rest. m_scale, m_fitScale and m_rotation describe the
 * view's transform, which is rebuilt from them. Shared window behaviour is delegated to Rules,
 * which is handed the window itself.
 */
#include "imageview/chatimagepreview.h"

#include "canvas/imagepreviewmenu.h"
#include "canvas/qrcodescan_p.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"
#include "imageview/imageviewlogging_p.h"
#include "imageview/previewwindow_p.h"
#include "print/orvprintwidget.h"

#include "canvas/imagefiles_p.h"
#include "cloudpicker/cloudfolderselectwidget.h"
#include "editor/imageeditor.h"
#include "jsonvalues/jsonnumbers_p.h"
#include "share/sharetochattool.h"

#include "chatengine.h"
#include "coreengine.h"
#include "databaseengine.h"
#include "filetransferstatus.h"
#include "framelessmanager.h"
#include "httpclient.h"
#include "orvcustomnormaldialog.h"
#include "orvgesture.h"
#include "orvhttpmanager.h"
#include "orvsettings.h"
#include "orvtrack.h"
#include "orvutilsfiles.h"
#include "orvutilsimage.h"
#include "orvutilsmessagebox.h"
#include "orvutilsui.h"
#include "showscalewidget.h"
#include "simplemessagepopup.h"
#include "webproxyerror.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QImageReader>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

using namespace PreviewWindow;
using OrvEngine::ChatEngine;
using OrvEngine::ChatMsgPtr;

// The limit passed whenever m_pixmap is decoded. Printing and editing take m_pixmap and so work
// from the limited picture, while saving copies the file itself.
const QSize ChatImagePreview::m_MaxImageSize(2000, 2000);

namespace {

// The id stays text because the engine's path functions take it that way. A null message or a
// missing field gives an empty string, which loadPic() and imagePath() treat as "no file".
QString fileIdOf(const ChatMsgPtr &msg)
{
    return msg ? msg->decodeFromContent(QStringLiteral("fileId"), QString()).toString() : QString();
}

} // namespace

// The bars, the view and the description are built before the content widget, because its minimum
// height is what they leave over. eventFilter() dereferences m_imageView, so no filter may be
// installed before the view exists.
ChatImagePreview::ChatImagePreview(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(textById("ID_ImagePreview"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setStyleSheet(readStyleSheet(QStringLiteral(":/im/qss/ChatList/ChatImagePreview.qss")));

    m_titleBar = createTitleBar();

    m_btnPrevious = barButton(this, QSize(kPagingButtonSize, kPagingButtonSize), "btnPrevious");
    m_btnNext = barButton(this, QSize(kPagingButtonSize, kPagingButtonSize), "btnNext");
    // Hidden is not the same as disabled: pointer movement goes to showPagingButtonsFor(), while
    // keys, gestures and prepareSwitchPixmap() ask isEnabled() and so work with the buttons out of
    // sight.
    m_btnPrevious->hide();
    m_btnNext->hide();
    connect(m_btnPrevious, &QPushButton::clicked, this, &ChatImagePreview::onPrevious);
    connect(m_btnNext, &QPushButton::clicked, this, &ChatImagePreview::onNext);

    auto *scene = new QGraphicsScene(this);
    // Made without an owner; addItem() below hands it to the scene, which deletes it.
    m_pixmapItem = new QGraphicsPixmapItem;
    m_pixmapItem->setTransformationMode(Qt::SmoothTransformation);
    // The bounding rectangle as shape spares Qt from deriving an outline from the pixmap's mask,
    // and makes transparent parts count as picture in hit tests.
    m_pixmapItem->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    scene->addItem(m_pixmapItem);

    m_imageView = new QGraphicsView(scene, this);
    m_imageView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_imageView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_imageView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hand dragging moves the scroll bars' values, which works although the bars themselves are
    // switched off above.
    m_imageView->setDragMode(QGraphicsView::ScrollHandDrag);
    m_imageView->setAlignment(Qt::AlignCenter);
    // A zoom step keeps the picture point under the pointer in place, as far as the scroll range
    // allows.
    m_imageView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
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
    // A fixed height also sets the minimum height, so the description counts as 0 in the sum
    // below.
    m_textDesc->setFixedHeight(0);

    m_footBar = createFootBar();

    // The line under the title bar counts against the image area, so the
    // smallest window is 708 x 508 whole.
    auto *separator = new QLabel(this);
    separator->setFixedHeight(1);
    separator->setStyleSheet(QStringLiteral("background-color:#EBEBEB; border: none;"));

    m_contentWidget = new QWidget(this);
    // The other parts have fixed heights, so their minimum heights are known before any layout has
    // run. With the description at 0 and the separator at 1, this leaves kMinWindowHeight - 2 *
    // kBarHeight - 1 for the picture.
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

    // Kept out of the layout: it floats over the picture, and startTimer() centres and raises it
    // each time.
    m_showScaleWidget = new ShowScaleWidget(this);
    m_showScaleWidget->setMinScale(kMinScale);
    m_showScaleWidget->setMaxScale(kMaxScale);
    m_showScaleWidget->hide();
    connect(this, &ChatImagePreview::scaleChanged, m_showScaleWidget,
            &ShowScaleWidget::updateScale);

    m_scaleTimer = new QTimer(this);
    m_scaleTimer->setSingleShot(true);
    m_scaleTimer->setInterval(1000);
    connect(m_scaleTimer, &QTimer::timeout, this, &ChatImagePreview::onTimeout);

    ChatEngine *engine = ChatEngine::instance();
    // The engine reports on messages of all chats, so the slots compare the local id before they
    // act. With this window as context, the connections end when it is destroyed.
    connect(engine, &ChatEngine::updateTransferProcess, this,
            &ChatImagePreview::onUpdateTransferProcess);
    connect(engine, &ChatEngine::updateTransferStatus, this,
            &ChatImagePreview::onUpdateTransferStatus);
    // Recalled and blocked messages take the same path; only the tip differs. Because it is not
    // empty, the user gets to read it before the window closes.
    connect(engine, &ChatEngine::undoChatMsg, this, [this](ChatMsgPtr msg) {
        onUndoChatMsg(std::move(msg), textById("ID_MessageBeenRecalled"));
    });
    connect(engine, &ChatEngine::shieldingChatMsg, this, [this](ChatMsgPtr msg) {
        onUndoChatMsg(std::move(msg), textById("ID_MessageBeenBlocked"));
    });

    // The window filters its own events as well, since the non-client mouse events that
    // eventFilter() handles are addressed to the window and not to the view.
    installEventFilter(this);

    // The gesture object is shared and its signals name a target widget, so the two slots ignore
    // targets other than m_contentWidget.
    OrvGesture::grab(m_contentWidget, OrvGesture::ScaleGesture, nullptr);
    connect(OrvGesture::instance(), &OrvGesture::scalePanned, this,
            &ChatImagePreview::onScalePanned);
    connect(OrvGesture::instance(), &OrvGesture::scaleUpdated, this,
            &ChatImagePreview::onScaleUpdated);

    // The frameless manager works on a QWindow, which a widget lacks until its native window is
    // made; it is therefore obtained here and not at the first show.
    QWindow *handle = FramelessManager::createWindowHandle(this);
    FramelessManager::Options options;
    options.resizeBorderWidth = 0;
    options.shadow = false;
    options.snapToScreenEdges = true;
    options.movableArea = [this](const QPoint &pos) { return isMovable(pos); };
    FramelessManager::addWindow(handle, options);
    // Runs the layout now instead of at the first show, so that a load() before then reads the
    // sizes of widgets already in place.
    layout->activate();
}

// Nothing is freed by hand: child widgets, the timer and the scene go with the window, and the
// scene takes the pixmap item along.
ChatImagePreview::~ChatImagePreview() = default;

QWidget *ChatImagePreview::createTitleBar()
{
    // The buttons are created on the window and become children of this bar when its layout adds
    // them. Only the maximize button is kept as a member, because its tooltip and look change
    // later.
    auto *bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    bar->setObjectName(QStringLiteral("titleBar"));
    auto *layout = new QHBoxLayout(bar);
    layout->setAlignment(Qt::AlignRight);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 14, 0);

    QPushButton *print = barButton(this, QSize(18, 18), "btnPrint", "ID_Print");
    connect(print, &QPushButton::clicked, this, &ChatImagePreview::onPrint);
    auto *separator = new QLabel(this);
    separator->setFixedSize(1, 16);
    separator->setObjectName(QStringLiteral("separateLineTitle"));
    separator->setStyleSheet(
            QStringLiteral("QLabel#separateLineTitle{background-color: #EBEBEB;}"));
    QPushButton *minimize = barButton(this, QSize(30, 24), "btnMinimize", "ID_min");
    m_btnMaximize = barButton(this, QSize(30, 24), "btnMaximize", "ID_max");
    QPushButton *close = barButton(this, QSize(30, 24), "btnClose", "ID_Close");
    for (QPushButton *button : { minimize, m_btnMaximize, close })
        button->setCursor(Qt::PointingHandCursor);
    connect(minimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(m_btnMaximize, &QPushButton::clicked, this, &ChatImagePreview::onBtnMaximized);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    layout->addWidget(print);
    layout->addSpacing(10);
    layout->addWidget(separator);
    layout->addSpacing(10);
    layout->addWidget(minimize);
    layout->addWidget(m_btnMaximize);
    layout->addWidget(close);
    return bar;
}

QWidget *ChatImagePreview::createFootBar()
{
    // Buttons whose state is adjusted after construction are members; the others are reachable
    // only through their connections. adjustImage() enables or disables the bar as a whole, and
    // with it the edit button, which is its child.
    auto *bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    bar->setObjectName(QStringLiteral("footBar"));
    auto *layout = new QHBoxLayout(bar);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(20);
    layout->setContentsMargins(0, 0, 20, 0);

    const QSize size(30, 30);
    m_btnRestore = barButton(this, size, "btnRestore");
    m_btnZoomout = barButton(this, size, "btnZoomout");
    m_btnZoomin = barButton(this, size, "btnZoomin");
    QPushButton *rotate = barButton(this, size, "btnRotate");
    m_btnShare = barButton(this, size, "btnShare");
    QPushButton *save = barButton(this, size, "btnSave");
    QPushButton *saveToCloud = barButton(this, size, "btnSaveToCloud", nullptr, false);
    connect(m_btnRestore, &QPushButton::clicked, this, &ChatImagePreview::onRestore);
    connect(m_btnZoomout, &QPushButton::clicked, this, &ChatImagePreview::onZoomout);
    connect(m_btnZoomin, &QPushButton::clicked, this, &ChatImagePreview::onZoomin);
    connect(rotate, &QPushButton::clicked, this, &ChatImagePreview::onRotate);
    connect(m_btnShare, &QPushButton::clicked, this, &ChatImagePreview::onShare);
    connect(save, &QPushButton::clicked, this, &ChatImagePreview::onSave);
    connect(saveToCloud, &QPushButton::clicked, this, &ChatImagePreview::onSaveToCloud);
    // The order of this list is the order on screen.
    for (QPushButton *button :
         { m_btnRestore, m_btnZoomout, m_btnZoomin, rotate, m_btnShare, save, saveToCloud })
        layout->addWidget(button);

    // Outside the layout, so the centred buttons stay centred; resizeEvent
    // keeps it at the bar's right end.
    m_pBtnEdit = new QPushButton(textById("ID_Edit"), bar);
    m_pBtnEdit->setObjectName(QStringLiteral("m_pBtnEdit"));
    m_pBtnEdit->setFixedSize(86, 30);
    connect(m_pBtnEdit, &QPushButton::clicked, this, &ChatImagePreview::editBtnSlot);
    return bar;
}

// Loading --------------------------------------------------------------

void ChatImagePreview::openLoad(int loadType, bool withDescription)
{
    // The load types are 0 for one message whose neighbours are fetched as needed, 1 for a given
    // message list, 2 for a folder and 3 for paths with names. Types 0 and 1 page through
    // m_msgList, the others through m_pathList.
    Rules::openLoad(*this, loadType, withDescription);
    // Loads of files do not go through loadPic(), so the ids and the path of an earlier chat
    // message would otherwise stay and be reported by onPrint().
    m_fileId = 0;
    m_shareId = 0;
    m_imagePath.clear();
    // The folder load prepares no new swipe pictures; without this a swipe could show the
    // neighbours of the previous content.
    m_previousSwitchPixmap = QPixmap();
    m_nextSwitchPixmap = QPixmap();
}

void ChatImagePreview::load(ChatMsgPtr &msg)
{
    if (!msg)
        return;
    openLoad(0, false);
    m_fitWindowOnDownload = true;
    m_currentIndex = 0;
    m_msgList = { msg };
    // Taken while the message is the only entry; the neighbours added next can move it. With one
    // found on each side the list becomes previous, message, next, and m_currentIndex goes from 0
    // to 1.
    loadPic(m_msgList.first());
    appendNeighbours(true, true);
    Rules::closeLoad(*this);
    // Last, because it makes a picture only for a paging button that is enabled by then.
    prepareSwitchPixmap();
}

void ChatImagePreview::load(QList<ChatMsgPtr> &msgs, int index)
{
    // Checked before openLoad(), so a bad index or a null entry leaves the present content
    // untouched.
    if (index < 0 || index >= msgs.size() || !msgs.at(index)) {
        qCWarning(lcImageView) << "chat image list of" << msgs.size() << "has no image" << index;
        return;
    }
    openLoad(1, false);
    // The window keeps its own list: dropping a recalled message from it does not shorten the
    // caller's.
    m_msgList = msgs;
    m_currentIndex = index;
    loadPic(m_msgList[index]);
    Rules::closeLoad(*this);
    prepareSwitchPixmap();
}

void ChatImagePreview::load(const QString &dirPath, const QString &baseName)
{
    openLoad(2, false);
    // Sorting by time puts the newest first and Reversed turns that round, so "next" leads to
    // newer files.
    const QFileInfoList entries
            = QDir(dirPath).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    QPixmap found;
    for (int i = 0; i < entries.size(); ++i) {
        m_pathList.append(entries.at(i).absoluteFilePath());
        // baseName() ends at the first dot, so a.jpg and a.png both match "a". The loop runs on
        // because it also fills the path list; of several matches the last, and so the newest, is
        // taken.
        if (entries.at(i).baseName() == baseName) {
            found = OrvUtils::loadFromPath(entries.at(i).absoluteFilePath(), m_MaxImageSize);
            m_pixmap = found;
            m_currentIndex = i;
        }
    }
    // Reached when no file matches or the matching one cannot be decoded: the oldest file is shown
    // instead. An empty folder leaves the path list empty, and imagePath() then returns an empty
    // string.
    if (found.isNull() && !m_pathList.isEmpty()) {
        m_currentIndex = 0;
        m_pixmap = OrvUtils::loadFromPath(m_pathList.first(), m_MaxImageSize);
    }
    Rules::closeLoad(*this);
}

void ChatImagePreview::load(const QList<QPair<QString, QString>> &items, int index)
{
    openLoad(3, true);
    QPixmap found;
    for (int i = 0; i < items.size(); ++i) {
        // Both lists are filled in step, so one index gives the path and its name.
        m_pathList.append(items.at(i).first);
        m_nameList.append(items.at(i).second);
        if (i == index) {
            found = OrvUtils::loadFromPath(items.at(i).first, m_MaxImageSize);
            m_pixmap = found;
            m_currentIndex = i;
        }
    }
    // An index outside the list matches nothing in the loop and ends here too, with the first
    // entry, just like a file that cannot be decoded.
    if (found.isNull() && !m_pathList.isEmpty()) {
        m_currentIndex = 0;
        m_pixmap = OrvUtils::loadFromPath(m_pathList.first(), m_MaxImageSize);
    }
    updateDesc();
    Rules::closeLoad(*this);
    prepareSwitchPixmap();
}

void ChatImagePreview::appendNeighbours(bool previous, bool next)
{
    // Looks beyond the current message only, and does not check whether a found neighbour is
    // already listed. Call it for a side only when the current message is the last entry on that
    // side.
    const ChatMsgPtr current = currentMessage();
    if (!current)
        return;
    OrvEngine::DataBaseEngine *db = OrvEngine::DataBaseEngine::instance();
    if (previous) {
        ChatMsgPtr found;
        // The search is given the message's own type, so an image leads to images and not to the
        // texts between them.
        db->getPreviousMsg(current->clusterID, current, current->type, found);
        if (found && found->isValid()) {
            m_msgList.prepend(found);
            // Prepending shifts every entry by one, so the index moves along to stay on the same
            // message.
            ++m_currentIndex;
        }
    }
    if (next) {
        ChatMsgPtr found;
        db->getNextMsg(current->clusterID, current, current->type, found);
        if (found && found->isValid())
            m_msgList.append(found);
    }
}

QPixmap ChatImagePreview::thumbnailOf(const QString &fileId) const
{
    // getImageFilePath() names the thumbnail, getFilePath() the full picture. Only the thumbnail
    // can be expected before a download.
    return OrvUtils::loadFromPath(ChatEngine::instance()->getImageFilePath(fileId), m_MaxImageSize);
}

void ChatImagePreview::loadPic(ChatMsgPtr &msg)
{
    // Sets m_pixmap, and in most branches m_operable, without touching the view; the caller shows
    // the result through Rules. A missing file gives a masked thumbnail and a download, an
    // ordinary local file is shown at once, and a cloud image is first checked for a running
    // transfer and for being decodable.
    if (!msg)
        return;
    const QString fileId = fileIdOf(msg);
    m_fileId = fileId.toULongLong();
    m_shareId = msg->decodeFromContent(QStringLiteral("shareId"), quint64(0)).toULongLong();
    // Sent before the file is looked at, so an image that still has to be downloaded counts as
    // opened too.
    addRecentOpen();
    if (fileId.isEmpty())
        return;

    ChatEngine *engine = ChatEngine::instance();
    const QString path = engine->getFilePath(fileId);
    m_imagePath = path;
    if (!QFile::exists(path)) {
        // The masked thumbnail is ready before downloadFile() is called, so a signal sent during
        // that call finds it in place.
        m_operable = false;
        m_thumbPixmap = thumbnailOf(fileId);
        makeMask(QStringLiteral("0%"));
        engine->downloadFile(msg, 0);
        return;
    }
    if (!msg->decodeFromExtra(QStringLiteral("isCloudImage"), false).toBool()) {
        m_operable = true;
        m_pixmap = OrvUtils::loadFromPath(path, m_MaxImageSize);
        return;
    }
    // The file of a running transfer can already exist without being complete, so it is not
    // decoded here; onUpdateTransferStatus() decodes it once the finished flag is set.
    if (engine->isTransferring(msg)) {
        m_operable = false;
        m_thumbPixmap = thumbnailOf(fileId);
        makeMask(textById("ID_ChatImagePreview_downloading"));
        return;
    }

    const QPixmap decoded = decodeFile(path, m_MaxImageSize);
    if (!decoded.isNull()) {
        m_pixmap = decoded;
        return;
    }
    // From here on there is only a thumbnail to show, so adjustImage() will switch the foot bar
    // off.
    m_operable = false;
    m_thumbPixmap = thumbnailOf(fileId);
    // The file id comes from the sender: it may only name a file inside the
    // engine's folder before that file is deleted and fetched again.
    if (isPlainFileId(fileId) && QFileInfo(path).isFile()) {
        qCDebug(lcImageView) << "file invalid, redownload: " << m_shareId;
        QFile::remove(path);
        makeMask(QStringLiteral("0%"));
        engine->downloadFile(msg, 0);
        return;
    }
    qCWarning(lcImageView) << "undecodable chat image kept; its file id names no plain file";
    makeMask(textById("ID_downloadfailed"));
}

ChatMsgPtr ChatImagePreview::currentMessage() const
{
    // Null is a normal answer: windows of local files have no messages, and closeEvent() empties
    // the list. Callers must test for it.
    if (m_currentIndex < 0 || m_currentIndex >= m_msgList.size())
        return {};
    return m_msgList.at(m_currentIndex);
}

bool ChatImagePreview::isCurrentMessage(const ChatMsgPtr &msg) const
{
    // Compares local ids and not pointers, so a signal that carries another object for the same
    // message still matches. Null on either side is no match.
    const ChatMsgPtr current = currentMessage();
    return msg && current && current->localID == msg->localID;
}

void ChatImagePreview::onUpdateTransferProcess(ChatMsgPtr msgPtr, QString speed,
                                               QString remainingTime, qlonglong transferSize,
                                               qlonglong totalSize)
{
    Q_UNUSED(speed)
    Q_UNUSED(remainingTime)
    if (isCurrentMessage(msgPtr))
        Rules::showProgress(*this, transferSize, totalSize);
}

void ChatImagePreview::onUpdateTransferStatus(ChatMsgPtr msg, int errorNo)
{
    if (!isCurrentMessage(msg))
        return;
    // The state is a set of bits, hence the tests with &. The finished bit is looked at first and
    // wins over an error number that comes with it.
    const int state = msg->decodeFromExtra(QStringLiteral("transferState"), 0).toInt();
    if (state & FileTransferStatusDownloadFinished) {
        Rules::downloadFinished(
                *this,
                decodeFile(ChatEngine::instance()->getFilePath(fileIdOf(currentMessage())),
                           m_MaxImageSize));
        return;
    }
    // This error ends the preview: at once when there is no text for it, otherwise after the box
    // is answered. Both ways use the empty tip, which makes onUndoChatMsg() close without a second
    // box.
    if (errorNo == 1023) {
        const QString text = WebProxyError::translateCloudError(errorNo);
        if (text.isEmpty()) {
            onUndoChatMsg(msg, QString());
            return;
        }
        // The call returns at once, so the callback holds msg itself, and onUndoChatMsg() looks up
        // its position afresh when the button is clicked.
        ThemeMessageBox<1>::information(
                this, OrvUtils::getMessageBoxTitle(QMessageBox::Information), text, this,
                [this, msg](OrvMessageBox::StandardButton) { onUndoChatMsg(msg, QString()); });
        return;
    }
    if (state & FileTransferStatusDownloadFailed)
        Rules::downloadFailed(*this);
}

void ChatImagePreview::onUndoChatMsg(ChatMsgPtr msgPtr)
{
    onUndoChatMsg(std::move(msgPtr), QString());
}

void ChatImagePreview::onUndoChatMsg(ChatMsgPtr msgPtr, QString tip)
{
    if (!msgPtr)
        return;
    int pos = -1;
    for (int i = 0; i < m_msgList.size(); ++i) {
        const ChatMsgPtr &entry = m_msgList.at(i);
        // Both the id and the sent status must agree; an entry that has the id but another status
        // stays in the list.
        if (entry && entry->localID == msgPtr->localID && entry->sentStatus == msgPtr->sentStatus) {
            pos = i;
            break;
        }
    }
    if (pos < 0)
        return;

    // A neighbour vanishes without disturbing the picture on show. In A, B, C with B current at
    // index 1, removing A gives B, C and index 0; B is now first, so an older message is looked
    // up, and if one is found B is back at index 1.
    if (pos != m_currentIndex) {
        m_msgList.removeAt(pos);
        if (pos < m_currentIndex)
            --m_currentIndex;
        if (m_currentIndex == 0)
            appendNeighbours(true, false);
        else if (m_currentIndex == m_msgList.size() - 1)
            appendNeighbours(false, true);
        // The buttons come first, since prepareSwitchPixmap() goes by their enabled state.
        adjustPrevNextButton();
        prepareSwitchPixmap();
        return;
    }
    if (tip.isEmpty()) {
        m_msgList.clear();
        close();
        return;
    }
    // Printing is stopped before the box appears and not only once it is answered.
    stopPrint();
    ThemeMessageBox<1>::information(this, OrvUtils::getMessageBoxTitle(QMessageBox::Information),
                                    tip, this, [this](OrvMessageBox::StandardButton) {
                                        m_msgList.clear();
                                        close();
                                    });
}

// Window geometry and the picture --------------------------------------

void ChatImagePreview::resetParam()
{
    // These three values and the view's transform describe one state and are reset together. A
    // transform left behind would show an old turn while m_rotation says 0.
    m_scale = 1.0;
    m_fitScale = 1.0;
    m_rotation = 0;
    m_imageView->resetTransform();
}

QRect ChatImagePreview::availableGeometry() const
{
    return OrvUtils::screen(this)->availableGeometry();
}

void ChatImagePreview::adjustDialogSize()
{
    // Only the picture's share of the window is computed from the picture; the bars are added
    // afterwards. With bars of 100 and an image size of 800 by 600, the window becomes 800 by 700.
    const int extra = Rules::barsHeight(*this);
    const QSize image = dialogImageSize(m_pixmap.size(), availableGeometry(), extra);
    resize(image.width(), image.height() + extra);
}

void ChatImagePreview::adjustImage()
{
    m_pixmapItem->setPixmap(m_pixmap);
    // Set explicitly because a scene's automatic rectangle only grows: after a large picture, a
    // smaller one would be fitted and scrolled as if it still had the old size.
    m_imageView->setSceneRect(0, 0, m_pixmap.width(), m_pixmap.height());
    m_footBar->setEnabled(m_operable);
    prepareQRCode();
}

void ChatImagePreview::adjustImageView()
{
    // Needs the scene rectangle from adjustImage(), so it has to run after it. setTransform()
    // replaces the whole transform, which also drops any turn from the view.
    const QRect content = contentRect();
    m_imageView->resize(content.size());
    const double fit = fitScale(content.size(), m_imageView->sceneRect().size());
    m_fitScale = fit;
    m_scale = fit;
    m_imageView->setTransform(QTransform::fromScale(fit, fit));
}

QRect ChatImagePreview::contentRect() const
{
    return Rules::imageArea(*this, rect());
}

void ChatImagePreview::updateDesc()
{
    Rules::updateDesc(*this, 3);
}

void ChatImagePreview::makeMask(const QString &text)
{
    // m_thumbPixmap itself stays unmarked, so each new text is drawn on the bare thumbnail and not
    // over the previous text.
    m_pixmap = PreviewWindow::makeMask(m_thumbPixmap, text);
}

bool ChatImagePreview::isMovable(const QPoint &pos) const
{
    // Both the position and the bar's geometry are in window coordinates.
    return m_titleBar->geometry().contains(pos);
}

QString ChatImagePreview::imagePath() const
{
    // A message list saves its current message's file as well.
    if (m_loadType <= 1 && !m_msgList.isEmpty()) {
        const ChatMsgPtr current = currentMessage();
        if (!current)
            return m_pathList.value(m_currentIndex);
        const QString fileId = fileIdOf(current);
        // The path is returned whether or not the file has been downloaded yet.
        return fileId.isEmpty() ? QString() : ChatEngine::instance()->getFilePath(fileId);
    }
    // value() gives an empty string for an index outside the list, so an empty list needs no test
    // of its own.
    return m_pathList.value(m_currentIndex);
}

void ChatImagePreview::prepareQRCode()
{
    // The context menu reads the code of a single chat message's file. Its
    // search decodes the whole file: one larger than the shown picture is
    // searched once the picture has been painted, so the open neither
    // shares the cores with it nor holds its pixels on top of its own; a
    // right-click before that searches there and then.
    m_qrSearchPending = false;
    if (m_loadType != 0 || !m_operable || !currentMessage())
        return;
    // The reader takes the size from the file's header, without decoding the pixels.
    const QSize full = QImageReader(imagePath()).size();
    // A picture of 1600 by 1200 is searched at once, one of 4000 by 3000 after its first paint. A
    // size the header does not give counts as large and waits as well.
    if (full.isValid() && full.width() <= m_MaxImageSize.width()
        && full.height() <= m_MaxImageSize.height())
        startQRSearch();
    else
        m_qrSearchPending = true;
}

void ChatImagePreview::startQRSearch()
{
    // Tested again because the queued call from eventFilter() may run after the window has been
    // closed or has moved to another picture.
    if (m_loadType == 0 && m_operable && currentMessage())
        QrCodeScan::instance().prepare(imagePath());
}

// Window events --------------------------------------------------------

void ChatImagePreview::onBtnMaximized()
{
    // The tooltip names what the next click will do, so it changes together with the state.
    if (!isMaximized()) {
        m_btnMaximize->setToolTip(textById("ID_restore"));
        showMaximized();
    } else {
        m_btnMaximize->setToolTip(textById("ID_max"));
        showNormal();
    }
}

void ChatImagePreview::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        // Done on the state change and not in onBtnMaximized(), so that a change made by the
        // window system gets the same look. Qt does not apply property selectors again by itself,
        // hence the repolish.
        m_btnMaximize->setProperty("isMaximized", isMaximized());
        repolish(m_btnMaximize);
        // The button moves away from under the pointer when the window changes size; clearing the
        // flag keeps it from being drawn as hovered.
        m_btnMaximize->setAttribute(Qt::WA_UnderMouse, false);
        m_btnMaximize->update();
    }
    QWidget::changeEvent(event);
}

void ChatImagePreview::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // The same colour as the ground in switchPictureOf(), so a swiped picture blends into the
    // window.
    painter.fillRect(rect(), QColor(QStringLiteral("#FAFAFA")));
}

void ChatImagePreview::keyPressEvent(QKeyEvent *event)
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
    QWidget::keyPressEvent(event);
}

void ChatImagePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The paging buttons float over the picture and the edit button sits outside its bar's layout,
    // so no layout moves them when the size changes.
    Rules::placeFloatingButtons(*this);
    adjustImageViewDragState();
}

void ChatImagePreview::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Leaves out the description and the foot bar, so fast clicks on the zoom buttons do not
    // maximize the window.
    const QRect area
            = rect().adjusted(0, 0, 0, -(m_footBar->minimumHeight() + m_textDesc->minimumHeight()));
    if (event->button() == Qt::LeftButton && area.contains(event->pos())) {
        onBtnMaximized();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ChatImagePreview::contextMenuEvent(QContextMenuEvent *event)
{
    showMenu(event->pos());
}

void ChatImagePreview::closeEvent(QCloseEvent *event)
{
    // With the list empty, isCurrentMessage() is false for every message, so a transfer that ends
    // later does not touch a window that is closed but still exists.
    m_msgList.clear();
    QWidget::closeEvent(event);
}

bool ChatImagePreview::eventFilter(QObject *watched, QEvent *event)
{
    // The content widget counts too, as it receives the mouse events that the view does not take.
    const bool fromImage = watched == m_imageView->viewport() || watched == m_contentWidget;
    switch (event->type()) {
    case QEvent::Wheel:
        if (fromImage) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            // Wheel events that the system makes up from other input are left to the default
            // handling; only a real wheel zooms here.
            if (wheel->source() == Qt::MouseEventNotSynthesized) {
                // A turn of +120 ends in Rules::zoom() with +1, a turn of -120 with -1.
                if (wheel->angleDelta().y() < 1)
                    onZoomin();
                else
                    onZoomout();
                // Consumed, or the graphics view would also scroll the picture by the same turn.
                return true;
            }
        }
        break;
    case QEvent::MouseMove:
        if (fromImage) {
            showPagingButtonsFor(static_cast<QMouseEvent *>(event)->pos(), m_imageView->rect(),
                                 m_btnPrevious, m_btnNext);
        }
        break;
    case QEvent::NonClientAreaMouseMove:
        if (watched == this && !m_msgList.isEmpty()) {
            // Non-client positions are relative to the window, so the view's rectangle is mapped
            // to window coordinates first; the case above can use the view's own.
            const QRect view(m_imageView->mapTo(this, QPoint(0, 0)), m_imageView->size());
            showPagingButtonsFor(static_cast<QMouseEvent *>(event)->pos(), view, m_btnPrevious,
                                 m_btnNext);
        }
        break;
    case QEvent::NonClientAreaMouseButtonRelease:
        // showMenu() itself turns down positions outside the picture area.
        if (watched == this && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            showMenu(static_cast<QMouseEvent *>(event)->pos());
        break;
    case QEvent::Paint:
        if (watched == m_imageView->viewport() && m_qrSearchPending) {
            // Cleared before the call is queued, so that further paints do not queue a second
            // search. The paint event is not consumed and goes on to the view.
            m_qrSearchPending = false;
            // Queued: after this frame is painted and on screen.
            QMetaObject::invokeMethod(this, &ChatImagePreview::startQRSearch, Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Zoom, rotation and paging --------------------------------------------

void ChatImagePreview::resetTransform()
{
    // The rotation is put back on an empty transform, ready for applyScale().
    m_imageView->resetTransform();
    m_imageView->rotate(m_rotation);
}

void ChatImagePreview::applyScale()
{
    // scale() multiplies into the transform and m_scale is absolute, so resetTransform() has to
    // come first. Going from 0.5 to 0.6 without it would show the picture at 0.5 * 0.6 = 0.3.
    m_imageView->scale(m_scale, m_scale);
}

void ChatImagePreview::onZoomout()
{
    // Button, wheel and gesture all pass through here and its counterpart below, so the zoom rules
    // are kept in one place.
    Rules::zoom(*this, +1);
}

void ChatImagePreview::onZoomin()
{
    Rules::zoom(*this, -1);
}

void ChatImagePreview::onRestore()
{
    Rules::restore(*this);
}

void ChatImagePreview::returnToFitScale()
{
    Rules::returnToFitScale(*this);
}

void ChatImagePreview::turnQuarters(int degrees)
{
    // A turned picture fits the area by its other side.
    m_rotation += degrees;
    // The scene rectangle stays unturned, so the rotation is passed along: at 90 degrees, a
    // picture of 2000 by 1000 needs room for 1000 by 2000. Returning to the fit scale afterwards
    // gives up any zoom.
    m_fitScale = fitScale(contentRect().size(), m_imageView->sceneRect().size(), m_rotation);
    returnToFitScale();
}

void ChatImagePreview::onRotate()
{
    turnQuarters(90);
}

void ChatImagePreview::adjustZoomButton()
{
    adjustZoomButtons(m_btnZoomout, m_btnZoomin, m_scale);
}

void ChatImagePreview::adjustRestoreButton()
{
    PreviewWindow::adjustRestoreButton(m_btnRestore, m_scale, m_fitScale);
}

void ChatImagePreview::adjustImageViewDragState()
{
    // At the fit scale there is nothing to drag. The disabled view lets mouse events go on to its
    // parents, where mouseDoubleClickEvent() can take them.
    const bool zoomedIn = isZoomedIn(m_scale, m_fitScale);
    m_imageView->viewport()->setCursor(zoomedIn ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_imageView->setEnabled(zoomedIn);
}

bool ChatImagePreview::hasPrevious() const
{
    return m_currentIndex >= 1;
}

bool ChatImagePreview::hasNext() const
{
    // The count comes from the list that the load type pages through. An empty list gives 0 < -1,
    // so there is no next picture.
    const int count = m_loadType <= 1 ? m_msgList.size() : m_pathList.size();
    return m_currentIndex < count - 1;
}

void ChatImagePreview::adjustPrevNextButton()
{
    m_btnPrevious->setEnabled(hasPrevious());
    m_btnNext->setEnabled(hasNext());
}

void ChatImagePreview::onPrevious()
{
    Rules::beginPage(*this);
    // Asked again here because the list can have changed since the button was enabled; the buttons
    // are then brought up to date.
    if (!hasPrevious()) {
        adjustPrevNextButton();
        return;
    }
    --m_currentIndex;
    if (m_loadType <= 1) {
        loadPic(m_msgList[m_currentIndex]);
        // Fetches one more message as soon as the first entry is reached. From index 1 the step
        // leads to 0, and a found neighbour moves the index back to 1, so paging back can go on.
        // It has to happen before the buttons are set by hasPrevious().
        if (m_loadType == 0 && m_currentIndex == 0)
            appendNeighbours(true, false);
    } else {
        m_pixmap = OrvUtils::loadFromPath(m_pathList.value(m_currentIndex), m_MaxImageSize);
    }
    Rules::pageShown(*this);
    prepareSwitchPixmap();
}

void ChatImagePreview::onNext()
{
    Rules::beginPage(*this);
    if (!hasNext()) {
        adjustPrevNextButton();
        return;
    }
    ++m_currentIndex;
    if (m_loadType <= 1) {
        loadPic(m_msgList[m_currentIndex]);
        // The mirror case at the end of the list; appending leaves the index where it is.
        if (m_loadType == 0 && m_currentIndex == m_msgList.size() - 1)
            appendNeighbours(false, true);
    } else {
        m_pixmap = OrvUtils::loadFromPath(m_pathList.value(m_currentIndex), m_MaxImageSize);
    }
    Rules::pageShown(*this);
    prepareSwitchPixmap();
}

void ChatImagePreview::startTimer()
{
    // A running timer is not restarted: calls at 0 and 800 ms, with no stopTimer() between them,
    // hide the overlay at 1000 ms and not at 1800.
    if (!m_scaleTimer->isActive())
        m_scaleTimer->start();
    const QRect content = contentRect();
    // The overlay is a child of the window, so the picture area's corner is added to the centring
    // offset. In an area 800 wide, an overlay 100 wide starts 350 from the area's left edge.
    m_showScaleWidget->move(content.topLeft()
                            + QPoint((content.width() - m_showScaleWidget->width()) / 2,
                                     (content.height() - m_showScaleWidget->height()) / 2));
    m_showScaleWidget->raise();
    m_showScaleWidget->show();
}

void ChatImagePreview::stopTimer()
{
    if (m_scaleTimer->isActive())
        m_scaleTimer->stop();
    m_showScaleWidget->hide();
}

void ChatImagePreview::onTimeout()
{
    m_showScaleWidget->hide();
}

// Touch ----------------------------------------------------------------

bool ChatImagePreview::isPreviousable()
{
    const QRect scene = m_imageView->sceneRect().toRect();
    const QRect visible
            = m_imageView->mapToScene(m_imageView->viewport()->rect()).boundingRect().toRect();
    return m_imageView->transform().mapRect(visible).left() <= scene.left();
}

bool ChatImagePreview::isNextable()
{
    const QRect scene = m_imageView->sceneRect().toRect();
    const QRect visible
            = m_imageView->mapToScene(m_imageView->viewport()->rect()).boundingRect().toRect();
    return visible.right() >= m_imageView->transform().mapRect(scene).right();
}

// Nothing to do at the start of a swipe, as prepareSwitchPixmap() makes the neighbours' pictures
// in advance.
void ChatImagePreview::gestureBeginSwitch() { }

void ChatImagePreview::gestureUpdateSwitch(int offset)
{
    // A positive offset uncovers the previous picture, zero or a negative one the next. Where
    // there is no neighbour, the result is a null pixmap.
    m_switchingPixmap = offset >= 1 ? m_previousSwitchPixmap : m_nextSwitchPixmap;
}

void ChatImagePreview::gestureEndSwitch()
{
    m_switchingPixmap = QPixmap();
}

void ChatImagePreview::gesturePrevious()
{
    if (m_btnPrevious->isEnabled())
        onPrevious();
}

void ChatImagePreview::gestureNext()
{
    if (m_btnNext->isEnabled())
        onNext();
}

void ChatImagePreview::gestureZoomin()
{
    onZoomin();
}

void ChatImagePreview::gestureZoomout()
{
    onZoomout();
}

void ChatImagePreview::gestureBeginRotate(double angle)
{
    // A zoomed picture goes back to the fit scale first, so that the free turn starts from a
    // picture that is wholly visible.
    if (m_scale > m_fitScale)
        returnToFitScale();
    m_imageView->rotate(angle);
}

void ChatImagePreview::gestureRotate(double angle)
{
    // rotate() adds to the present transform, so each angle here is the step since the last call.
    // m_rotation is left alone until the gesture ends.
    m_imageView->rotate(angle);
}

void ChatImagePreview::gestureEndRotate(double angle)
{
    // Here the angle is taken as the whole turn of the gesture. It is undone first, which brings
    // back the last quarter position; snappedTurn() then decides whether a real quarter turn
    // follows, and 0 leaves the picture as it was.
    if (m_scale <= m_fitScale)
        m_imageView->rotate(-angle);
    else
        returnToFitScale();
    if (const int turn = snappedTurn(angle))
        turnQuarters(turn);
}

QPixmap ChatImagePreview::switchingPixmap()
{
    return m_switchingPixmap;
}

QPixmap ChatImagePreview::switchPictureOf(QPixmap pixmap) const
{
    // The result has the view's size, with the picture centred on the window's colour, so it can
    // stand in for the whole view during a swipe.
    const QSize view = m_imageView->size();
    QImage picture(view, QImage::Format_RGB32);
    picture.fill(QColor(QStringLiteral("#FAFAFA")));
    if (!pixmap.isNull()) {
        // Only shrinks. In a view of 1000 by 600, a picture of 2000 by 1000 becomes 1000 by 500
        // and is drawn at 0, 50; one of 200 by 100 keeps its size and is drawn at 400, 250.
        pixmap = pixmap.scaled(
                QSize(qMin(view.width(), pixmap.width()), qMin(view.height(), pixmap.height())),
                Qt::KeepAspectRatio, Qt::FastTransformation);
        QPainter painter(&picture);
        painter.drawPixmap((view.width() - pixmap.width()) / 2,
                           (view.height() - pixmap.height()) / 2, pixmap);
    }
    return QPixmap::fromImage(picture);
}

void ChatImagePreview::prepareSwitchPixmap()
{
    // Both are dropped first, so that at an end of the list no old neighbour is left for
    // gestureUpdateSwitch().
    m_previousSwitchPixmap = QPixmap();
    m_nextSwitchPixmap = QPixmap();
    if (m_btnPrevious->isEnabled())
        m_previousSwitchPixmap = switchPictureOf(getPreviousPixmap());
    if (m_btnNext->isEnabled())
        m_nextSwitchPixmap = switchPictureOf(getNextPixmap());
}

namespace {

QPixmap neighbourChatPicture(const ChatMsgPtr &msg, const QSize &bound)
{
    const QString fileId = fileIdOf(msg);
    if (fileId.isEmpty())
        return {};
    ChatEngine *engine = ChatEngine::instance();
    const QString path = engine->getFilePath(fileId);
    // A neighbour that is not on disk yet is shown by its thumbnail. Unlike loadPic(), this starts
    // no download; that waits until the user really pages there.
    return OrvUtils::loadFromPath(QFile::exists(path) ? path : engine->getImageFilePath(fileId),
                                  bound);
}

} // namespace

QPixmap ChatImagePreview::getPreviousPixmap() const
{
    const int index = m_currentIndex - 1;
    if (m_loadType == 0 && index >= 0 && index < m_msgList.size())
        return neighbourChatPicture(m_msgList.at(index), m_MaxImageSize);
    if (index >= 0 && index < m_pathList.size())
        return QPixmap(m_pathList.at(index));
    return {};
}

QPixmap ChatImagePreview::getNextPixmap() const
{
    const int index = m_currentIndex + 1;
    if (m_loadType == 0 && index >= 0 && index < m_msgList.size())
        return neighbourChatPicture(m_msgList.at(index), m_MaxImageSize);
    if (index >= 0 && index < m_pathList.size())
        return OrvUtils::loadFromPath(m_pathList.at(index), m_MaxImageSize);
    return {};
}

void ChatImagePreview::onScalePanned(QWidget *target, QPointF delta)
{
    if (target != m_contentWidget)
        return;
    // The screen limits the movement, and a pan that changes nothing leaves the window alone.
    const QRect moved = pannedGeometry(geometry(), delta, OrvUtils::screen(this)->geometry());
    if (moved != geometry())
        setGeometry(moved);
}

void ChatImagePreview::onScaleUpdated(QWidget *target, qreal horizontalFactor, qreal verticalFactor)
{
    if (target != m_contentWidget)
        return;
    // The minimum size and the screen are passed as bounds, so pinching on against a bound can
    // give the same rectangle, which is then not set again.
    const QRect resized = pinchedGeometry(geometry(), horizontalFactor, verticalFactor,
                                          minimumSize(), OrvUtils::screen(this)->geometry());
    if (resized != geometry())
        setGeometry(resized);
}

// Actions --------------------------------------------------------------

void ChatImagePreview::showMenu(const QPoint &pos)
{
    if (!contentRect().contains(pos))
        return;
    const ChatMsgPtr msg = currentMessage();
    // Only a window opened on a single message has this menu, the same condition under which
    // prepareQRCode() looks for a code.
    if (m_loadType != 0 || !msg)
        return;
    m_shareId = msg->decodeFromContent(QStringLiteral("shareId"), quint64(0)).toULongLong();
    const quint64 shareUid
            = msg->decodeFromContent(QStringLiteral("shareUid"), quint64(0)).toULongLong();
    const QString fileId = fileIdOf(msg);
    const QString path = fileId.isEmpty() ? QString() : ChatEngine::instance()->getFilePath(fileId);
    // Made at the first use and then kept. The connections belong in this branch, as making them
    // at each opening would run one click several times.
    if (!m_imageMenu) {
        m_imageMenu = new ImagePreviewMenu(this);
        connect(m_imageMenu, &ImagePreviewMenu::doSave, this, &ChatImagePreview::onSave);
        connect(m_imageMenu, &ImagePreviewMenu::doShare, this, &ChatImagePreview::onShare);
        connect(m_imageMenu, &ImagePreviewMenu::doEdit, this, &ChatImagePreview::editBtnSlot);
    }
    // Set at every opening, because the kept menu may last have been shown for another picture.
    m_imageMenu->setWithheldEntries(Rules::withheldEntries(*this));
    m_imageMenu->ShowMenuByPath(path, mapToGlobal(pos), ImagePreviewMenu::CHAT_IMAGE, m_shareId,
                                shareUid);
}

void ChatImagePreview::stopPrint()
{
    // runPrint() is handed the address of this pointer to fill in, so it is unset before the first
    // print.
    if (m_printWidget)
        m_printWidget->stopPrintTimer();
}

void ChatImagePreview::onPrint()
{
    if (Rules::refuses(*this, Action::Print))
        return;
    qCInfo(lcImageView) << "onPrint----------------->";
    trackCloudFileOperation(QStringLiteral("打印"),
                            { { QStringLiteral("file_name"), m_imagePath },
                              { QStringLiteral("is_from_classroom"), false } },
                            nullptr, m_imagePath, m_fileId);
    // m_pixmap is never turned itself, since the rotation lives in the view's transform; a turn on
    // screen therefore does not reach the print.
    runPrint(this, m_pixmap.toImage(), m_fileId, &m_printWidget);
}

void ChatImagePreview::onShare()
{
    const ChatMsgPtr msg = currentMessage();
    if (!msg || msg->type != OrvEngine::ChatMsgTypeImage || Rules::refuses(*this, Action::Share))
        return;
    // The thumbnail's bytes travel with the message's own content and extra fields; without a
    // readable thumbnail nothing is shared.
    QFile thumbnail(ChatEngine::instance()->getImageFilePath(fileIdOf(msg)));
    if (!thumbnail.open(QIODevice::ReadOnly))
        return;
    // Kept in a local because the share call gets only a bare pointer into these bytes and their
    // size.
    const QByteArray bytes = thumbnail.readAll();
    thumbnail.close();
    ShareToChatTool::instance()->shareAttachChatMsg(OrvEngine::ChatMsgType(msg->type),
                                                    quint64(bytes.size()), bytes.constData(),
                                                    msg->content, msg->extra, this);
}

void ChatImagePreview::onSave()
{
    if (Rules::refuses(*this, Action::Save))
        return;
    // The suggested name ends in fourteen digits of local time down to the second, so saves made
    // in different seconds get different names.
    const QString name
            = QStringLiteral("%1/%2_%3")
                      .arg(OrvSettings::instance(QString())->getSaveAsFilesPath(),
                           QStringLiteral("Veltra"),
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    auto *dialog = new QFileDialog(this, textById("ID_SaveImageAs"), name,
                                   textById("ID_ImageFiles_JpgPngJpegBmp"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // open() ties the dialog's fileSelected to the slot and returns at once.
    dialog->open(this, SLOT(onSaveImage(QString)));
}

void ChatImagePreview::onSaveImage(QString fileName)
{
    // Written once the dialog has closed; dropped with the window.
    QMetaObject::invokeMethod(
            this, [this, fileName] { saveImageTo(fileName); }, Qt::QueuedConnection);
}

void ChatImagePreview::saveImageTo(const QString &fileName)
{
    QString errorText;
    // Tested first, so a folder that cannot be written to is neither remembered nor tried.
    if (!OrvUtils::folderIsWriteable(fileName, errorText)) {
        ThemeMessageBox<1>::information(this,
                                        OrvUtils::getMessageBoxTitle(QMessageBox::Information),
                                        errorText, OrvMessageBox::Ok, OrvMessageBox::NoButton);
        return;
    }
    OrvSettings::instance(QString())->setSaveAsFilesPath(fileName);
    // Copies the file and not m_pixmap, so the saved image has its full size, while a turn made on
    // screen is not part of it.
    if (!ImageFiles::replaceWithCopy(imagePath(), fileName)) {
        ThemeMessageBox<1>::information(
                this, OrvUtils::getMessageBoxTitle(QMessageBox::Information),
                textById("ID_SaveImage_Failed"), OrvMessageBox::Ok, OrvMessageBox::NoButton);
    }
}

namespace {

// The newest save-to-cloud request of all chat image windows: the server's
// time it was made at, and a number of its own, since two requests can be
// made within the clock's resolution.
qint64 s_lastSaveToCloudTimeStamp = 0;
quint64 s_lastSaveToCloudRequest = 0;

} // namespace

void ChatImagePreview::onSaveToCloud()
{
    // A window of local files holds no chat share to copy.
    const ChatMsgPtr msg = currentMessage();
    if (!msg || Rules::refuses(*this, Action::SaveToCloud))
        return;
    auto *picker = new CloudFolderSelectWidget(CloudFolderSelectWidget::CloudDiskFolder, this, 0);
    auto *dialog = new OrvCustomNormalDialog(1, this, Qt::WindowFlags(), nullptr, false);
    dialog->setTitleText(textById("ID_CloudDisk_My"));
    dialog->setCenterWidget(picker, true);
    connect(picker, &CloudFolderSelectBaseWidget::signalOk, dialog, &QDialog::accept);
    connect(picker, &CloudFolderSelectBaseWidget::signalCancel, dialog, &QDialog::reject);
    // exec() runs an event loop of its own, in which the message can be recalled and the list
    // cleared. msg was taken before and still holds the message to copy.
    const int result = dialog->exec();
    // The picker's page is a whole web view: nothing of it is kept.
    dialog->deleteLater();
    if (result == QDialog::Rejected)
        return;
    // Still valid, as deleteLater() waits for the event loop. The id is read before the picker is
    // deleted by hand; a deleted child leaves its parent, so the dialog does not delete it again.
    const qint64 folderId = picker->folderId();
    delete picker;

    const qint64 ts = OrvEngine::CoreEngine::instance()->getServerTime();
    // Both marks are set before the request goes out, so the reply can be compared with them
    // however soon it comes.
    s_lastSaveToCloudTimeStamp = ts;
    const quint64 request = ++s_lastSaveToCloudRequest;
    const QVariantMap params {
        { QStringLiteral("UID"), OrvEngine::CoreEngine::instance()->getUid() },
        { QStringLiteral("shareId"),
          msg->decodeFromContent(QStringLiteral("shareId"), quint64(0)).toULongLong() },
        { QStringLiteral("shareUid"),
          msg->decodeFromContent(QStringLiteral("shareUid"), quint64(0)).toULongLong() },
        { QStringLiteral("folderId"), folderId },
        { QStringLiteral("messageType"), 0 },
        { QStringLiteral("timeStamp"), QString::number(ts) },
    };
    HttpClient::filterOutArrayAndLongStringCalcSignKey(params, nullptr);
    const QPointer<ChatImagePreview> guard(this);
    OrvHttpManager::noSetHeaderCommonPost(
            params,
            [guard, ts, request](ResponsePodPtr reply) {
                // Drops the reply when the window is gone or any chat image window has made a
                // newer request: with requests 5 and 6 under way, only the reply to 6 is handled.
                if (!guard || ts != s_lastSaveToCloudTimeStamp
                    || request != s_lastSaveToCloudRequest)
                    return;
                guard->onSavedSharedFile(reply);
            },
            QStringLiteral("/cloudspace/api/user/saveSharedFile"),
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this), false, false),
            {});
}

void ChatImagePreview::onSavedSharedFile(const ResponsePodPtr &reply)
{
    const int errorNo = reply->pareseErrorNo();
    // Here 1 means success and not 0, and the reply must be in order as well.
    if (!reply->isOk() || errorNo != 1) {
        qCInfo(lcImageView) << "/cloudspace/api/user/saveSharedFile : error" << errorNo;
        return;
    }
    // Shown before the file id is read: the copy exists in the cloud even if its id turns out
    // unreadable, which only costs the recent-open entry.
    SimpleMessagePopup::popupSimpleMessage(textById("ID_SaveSuccessfully"), this, 0);
    const std::optional<quint64> fileId
            = JsonNumbers::read<quint64>(reply->getDataJsonObject(), QLatin1String("fileId"));
    if (!fileId) {
        qCInfo(lcImageView) << "/cloudspace/api/user/saveSharedFile : no readable file id";
        return;
    }
    // The flag is up only during addRecentOpen(), which picks its arguments before it returns.
    // Left set, it would make the next page report the saved copy instead of its own share.
    m_savedToCloud = true;
    m_savedCloudFileId = *fileId;
    addRecentOpen();
    m_savedToCloud = false;
}

void ChatImagePreview::addRecentOpen()
{
    // Copied because the reply handler must not use the window, which may be gone by then.
    // Normally the share id is reported; after a save to the cloud it is the new file's id, with
    // the first argument turned to false.
    const quint64 fileId = m_fileId;
    // Without a context: the client's cloud-disk views are refreshed even
    // when this window is gone before the reply.
    OrvHttpManager::requestAddRecntOpen(
            !m_savedToCloud, m_savedToCloud ? m_savedCloudFileId : m_shareId, 1, 1, false, 0, 0, 0,
            [fileId](ResponsePodPtr reply) { logRecentOpen(reply, fileId); },
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(), false, false), 0);
}

void ChatImagePreview::editBtnSlot()
{
    if (Rules::refuses(*this, Action::Edit))
        return;
    // The entrance page is written once and used twice, for the tracking event and for the editor.
    const QVariantMap fields { { QStringLiteral("entrance_page"),
                                 QStringLiteral("聊天图片预览页面") },
                               { QStringLiteral("is_from_classroom"), false } };
    OrvTrack::instance()->track(QStringLiteral("StartEditingPictures"), fields);
    qCInfo(lcImageView).noquote() << "edit" << imagePath();
    const QPointer<ImageEditor> editor = ImageEditor::instance();
    editor->setEntrancePage(fields.value(QStringLiteral("entrance_page")).toString());
    // The editor gets the shown pixmap and not the file, so it works within m_MaxImageSize and
    // without the turn made on screen.
    editor->showImage(QString(), m_pixmap, true, this);
}
