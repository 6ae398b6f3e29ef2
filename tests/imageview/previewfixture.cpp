/*
 * Supplies what the preview tests build on: reads of private window state, drawn pictures,
 * synthetic wheel input, a hook on widgets being shown, and chat messages with files behind them.
 * The chat part works on the engines' singletons, so a ChatFiles object must exist before a test
 * writes files or makes messages. Its constructor points both file stores at a temporary folder
 * and empties the database, and its destructor empties the database again.
 */
#include "previewfixture.h"

#include "orvutilsqrcode.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSpacerItem>
#include <QWheelEvent>

using namespace OrvEngine;

QString ImagePreviewProbe::titleText(const ImagePreview &w)
{
    return w.m_titleLabel->text();
}

QLabel *ImagePreviewProbe::titleLabel(const ImagePreview &w)
{
    return w.m_titleLabel;
}

QString ImagePreviewProbe::uuid(const ImagePreview &w)
{
    return w.m_uuid;
}

// The one probe that changes the window; the others only read from it.
void ImagePreviewProbe::setDownloadPath(ImagePreview &w, const QString &path)
{
    w.m_downloadPath = path;
}

bool ImagePreviewProbe::downloaded(const ImagePreview &w)
{
    return w.m_downloaded;
}

QTimer *ImagePreviewProbe::loadingTimer(const ImagePreview &w)
{
    return w.m_loadingTimer;
}

QList<QPair<quint64, QString>> ImagePreviewProbe::originals(const ImagePreview &w)
{
    return w.m_originalCache;
}

int ImagePreviewProbe::printSpacerWidth(const ImagePreview &w)
{
    return w.m_printSpacer->sizeHint().width();
}

namespace PreviewFixture {

QList<OrvTrackEvent> events(const QString &name)
{
    QList<OrvTrackEvent> found;
    for (const OrvTrackEvent &event : OrvTrack::instance()->recentEvents()) {
        if (event.name == name)
            found << event;
    }
    return found;
}

// The pen is a fiftieth of the width but at least 1, so the cross stays visible at any size: width
// 1500 gives 30, width 30 gives 1.
QImage picture(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setPen(QPen(color.darker(200), qMax(1, size.width() / 50)));
    painter.drawLine(0, 0, size.width(), size.height());
    painter.drawLine(size.width(), 0, 0, size.height());
    return image;
}

// The fill matches the code's own white background, so the code has no visible edge wherever
// offset puts it.
QImage pictureWithCode(const QSize &size, const QString &text, const QPoint &offset)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawImage(
            offset,
            QImage::fromData(OrvUtils::genQrCode(text, 1, Qt::black, QStringLiteral("#FFFFFF"))));
    return image;
}

QPushButton *button(QWidget *window, const char *objectName)
{
    return window->findChild<QPushButton *>(QString::fromLatin1(objectName));
}

// The event aims at the middle of the area and carries only an angle delta, no pixel delta.
// sendEvent delivers it before returning, so callers can check the result at once.
void wheel(QWidget *area, int angleDelta, Qt::MouseEventSource source)
{
    const QPointF pos(area->width() / 2.0, area->height() / 2.0);
    QWheelEvent event(pos, area->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, angleDelta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false, source);
    QCoreApplication::sendEvent(area, &event);
}

WhenShown::WhenShown(const char *className, std::function<void(QWidget *)> then)
    : m_className(className)
    , m_then(std::move(then))
{
    qApp->installEventFilter(this);
}

WhenShown::~WhenShown()
{
    qApp->removeEventFilter(this);
}

// Sits on the application object, so it sees the show events of widgets that the test has no
// pointer to. Subclasses of the named class match too. The count rises at the show itself, before
// the callback has run, and the event is passed on.
bool WhenShown::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->inherits(m_className.constData())
        && watched->isWidgetType()) {
        ++m_count;
        const QPointer<QWidget> widget(static_cast<QWidget *>(watched));
        // A zero timer fires only when an event loop runs, which for a modal dialog is the one
        // inside its exec. The widget is the timer's context, so nothing runs if it is destroyed
        // first.
        QTimer::singleShot(0, widget, [this, widget] {
            if (widget)
                m_then(widget);
        });
    }
    return QObject::eventFilter(watched, event);
}

bool shown(QWidget *widget)
{
    return widget && !widget->isHidden();
}

ChatFiles::ChatFiles()
{
    for (ChatFileStore *store :
         { ChatEngine::instance()->fileStore(), ChatInClassEngine::instance()->fileStore() }) {
        store->setDirectory(m_dir.path());
        store->setServerUrl(QUrl());
        store->clearRequests();
    }
    // Saving an image or opening a file creates no folders, so these have to exist before the
    // first write.
    QDir(m_dir.path()).mkpath(QStringLiteral("files"));
    QDir(m_dir.path()).mkpath(QStringLiteral("thumbs"));
    DataBaseEngine::instance()->clear();
}

ChatFiles::~ChatFiles()
{
    DataBaseEngine::instance()->clear();
}

void ChatFiles::writeOriginal(const QString &fileId, const QImage &image, const char *format)
{
    image.save(ChatEngine::instance()->getFilePath(fileId), format);
}

void ChatFiles::writeOriginalBytes(const QString &fileId, const QByteArray &bytes)
{
    QFile file(ChatEngine::instance()->getFilePath(fileId));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

void ChatFiles::writeThumbnail(const QString &fileId, const QImage &image)
{
    image.save(ChatEngine::instance()->getImageFilePath(fileId), "PNG");
}

// The cluster is fixed, so messages made here belong to one chat and can be each other's
// neighbours. The message is added to the database last, with its fields complete.
ChatMsgPtr ChatFiles::chatImage(quint64 localId, const QString &fileId, quint32 time,
                                bool cloudImage, quint64 shareId)
{
    auto msg = std::make_shared<ChatMsg>();
    msg->localID = localId;
    msg->clusterID = ClusterID(31, ClusterTypeUser);
    msg->type = ChatMsgTypeImage;
    msg->msgTime = time;
    msg->encodeToContent(QStringLiteral("fileId"), fileId);
    msg->encodeToContent(QStringLiteral("shareId"), shareId);
    msg->encodeToExtra(QStringLiteral("isCloudImage"), cloudImage);
    DataBaseEngine::instance()->addMsg(msg);
    return msg;
}

// Unlike chatImage, this leaves the database alone; the caller holds the only reference.
ChatInClassMessagePtr ChatFiles::classroomImage(quint64 receiver, quint32 mainId, quint32 subId,
                                                quint64 sender, const QString &fileId,
                                                bool cloudImage)
{
    auto msg = std::make_shared<ChatInClassMessage>();
    msg->receiver.id = receiver;
    msg->mainId = mainId;
    msg->subId = subId;
    msg->senderUid = sender;
    msg->content = encodeJsonMember(QString(), QStringLiteral("fileId"), fileId);
    msg->encodeToExtra(QStringLiteral("isCloudImage"), cloudImage);
    return msg;
}

} // namespace PreviewFixture
