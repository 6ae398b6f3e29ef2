#pragma once

#include "imageview/chatimagepreview.h"
#include "imageview/imagepreview.h"

#include "chatengine.h"
#include "chatinclassengine.h"
#include "databaseengine.h"
#include "orvtrack.h"

#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <functional>

// Reads the state of a preview window that its widgets do not show.
class ImagePreviewProbe
{
public:
    template<typename W>
    static QPixmap pixmap(const W &w)
    {
        return w.m_pixmap;
    }
    template<typename W>
    static bool operable(const W &w)
    {
        return w.m_operable;
    }
    template<typename W>
    static int currentIndex(const W &w)
    {
        return w.m_currentIndex;
    }
    template<typename W>
    static double scale(const W &w)
    {
        return w.m_scale;
    }
    template<typename W>
    static double fitScale(const W &w)
    {
        return w.m_fitScale;
    }
    template<typename W>
    static int rotation(const W &w)
    {
        return w.m_rotation;
    }
    template<typename W>
    static auto messages(const W &w)
    {
        return w.m_msgList;
    }
    template<typename W>
    static QStringList paths(const W &w)
    {
        return w.m_pathList;
    }
    template<typename W>
    static int loadType(const W &w)
    {
        return w.m_loadType;
    }
    template<typename W>
    static QTextEdit *description(const W &w)
    {
        return w.m_textDesc;
    }
    template<typename W>
    static QGraphicsView *view(const W &w)
    {
        return w.m_imageView;
    }
    template<typename W>
    static QWidget *titleBar(const W &w)
    {
        return w.m_titleBar;
    }
    template<typename W>
    static int wheelDelta(const W &w)
    {
        return w.m_wheelDelta;
    }
    template<typename W>
    static QString tempSavePath(const W &w)
    {
        return w.m_tempSavePath;
    }
    static QString titleText(const ImagePreview &w);
    static QLabel *titleLabel(const ImagePreview &w);
    static QString uuid(const ImagePreview &w);
    static void setDownloadPath(ImagePreview &w, const QString &path);
    static bool downloaded(const ImagePreview &w);
    static QTimer *loadingTimer(const ImagePreview &w);
    static QList<QPair<quint64, QString>> originals(const ImagePreview &w);
    static int printSpacerWidth(const ImagePreview &w);
};

namespace PreviewFixture {

// The usage events of that name among OrvTrack's recent ones, oldest first.
QList<OrvTrackEvent> events(const QString &name);

// A picture of one colour, with a darker cross so that turns and crops
// show.
QImage picture(const QSize &size, const QColor &color = QColor(70, 130, 180));
// A picture holding a QR code of text at offset.
QImage pictureWithCode(const QSize &size, const QString &text, const QPoint &offset);
QPushButton *button(QWidget *window, const char *objectName);
// Sends a wheel event to the image area of a window: a real wheel or, with
// the system's source, a touchpad.
void wheel(QWidget *area, int angleDelta,
           Qt::MouseEventSource source = Qt::MouseEventNotSynthesized);
// Runs then on each widget of the named class that is shown while it lives,
// once its own event loop runs (a dialog's exec), so that code which
// opens it modally goes on.
class WhenShown : public QObject
{
public:
    WhenShown(const char *className, std::function<void(QWidget *)> then);
    ~WhenShown() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    int count() const { return m_count; }

private:
    QByteArray m_className;
    std::function<void(QWidget *)> m_then;
    int m_count = 0;
};
// Visible as the window would show it (its own flag, not its parents').
bool shown(QWidget *widget);

// The chat engines' files in a folder of the test's own, and messages
// that name them. Each test case starts empty.
class ChatFiles
{
public:
    ChatFiles();
    ~ChatFiles();

    QString directory() const { return m_dir.path(); }
    // The original or the thumbnail of a file id in the engine's folders.
    void writeOriginal(const QString &fileId, const QImage &image, const char *format = "PNG");
    void writeOriginalBytes(const QString &fileId, const QByteArray &bytes);
    void writeThumbnail(const QString &fileId, const QImage &image);

    // A chat image message; it is stored in the message database too.
    OrvEngine::ChatMsgPtr chatImage(quint64 localId, const QString &fileId, quint32 time,
                                    bool cloudImage = false, quint64 shareId = 0);
    // A classroom chat image.
    OrvEngine::ChatInClassMessagePtr classroomImage(quint64 receiver, quint32 mainId, quint32 subId,
                                                    quint64 sender, const QString &fileId,
                                                    bool cloudImage = false);
    // Marks msg's transfer as the engine does once it ended.
    template<typename Msg>
    static void setTransferState(Msg &msg, int state)
    {
        msg->encodeToExtra(QStringLiteral("transferState"), state);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace PreviewFixture
