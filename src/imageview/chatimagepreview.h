#pragma once

#include "orvcommon_export.h"

#include "gestures/gesturebase.h"

#include "chatmsg.h"
#include "responsepod.h"

#include <QList>
#include <QPair>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class ImagePreviewMenu;
class OrvPrintWidget;
namespace PreviewWindow {
struct Rules;
}
class QGraphicsPixmapItem;
class QGraphicsView;
class QPushButton;
class QTextEdit;
class QTimer;
class ShowScaleWidget;

// The frameless window that shows the images of a chat, or local files,
// one at a time with paging, zoom and rotation. The client makes it, fills
// it with a load call and shows it; it owns the window and deletes it.
class ORVCOMMON_EXPORT ChatImagePreview : public QWidget, public GestureBase
{
    Q_OBJECT
public:
    explicit ChatImagePreview(QWidget *parent = nullptr);
    ~ChatImagePreview() override;

    // One chat image; its older and newer images in the chat come along.
    void load(OrvEngine::ChatMsgPtr &msg);
    // Images of a chat, showing the one at index (ignored unless the list
    // holds that index).
    void load(QList<OrvEngine::ChatMsgPtr> &msgs, int index);
    // The files of a folder, showing the one whose base name is baseName.
    void load(const QString &dirPath, const QString &baseName);
    // (file path, description) pairs, showing the one at index.
    void load(const QList<QPair<QString, QString>> &items, int index);

    // Stops a print in progress.
    void stopPrint();

    bool isPreviousable() override;
    bool isNextable() override;
    void gestureBeginSwitch() override;
    void gestureUpdateSwitch(int offset) override;
    void gestureEndSwitch() override;
    void gesturePrevious() override;
    void gestureNext() override;
    void gestureZoomin() override;
    void gestureZoomout() override;
    void gestureBeginRotate(double angle) override;
    void gestureRotate(double angle) override;
    void gestureEndRotate(double angle) override;
    QPixmap switchingPixmap() override;

Q_SIGNALS:
    void scaleChanged(double scale);

public Q_SLOTS:
    void onBtnMaximized();
    void onPrevious();
    void onNext();
    void onRestore();
    // Enlarges by one step (the button with the plus).
    void onZoomout();
    // Shrinks by one step.
    void onZoomin();
    void onRotate();
    void onShare();
    void onSave();
    void onSaveImage(QString fileName);
    void onSaveToCloud();
    void addRecentOpen();
    void editBtnSlot();
    void onTimeout();
    void onPrint();

private Q_SLOTS:
    void onUpdateTransferProcess(OrvEngine::ChatMsgPtr msgPtr, QString speed, QString remainingTime,
                                 qlonglong transferSize, qlonglong totalSize);
    void onUpdateTransferStatus(OrvEngine::ChatMsgPtr msg, int errorNo);
    void onUndoChatMsg(OrvEngine::ChatMsgPtr msgPtr, QString tip);
    void onUndoChatMsg(OrvEngine::ChatMsgPtr msgPtr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ImagePreviewProbe;
    friend struct PreviewWindow::Rules;

    QWidget *createTitleBar();
    QWidget *createFootBar();
    void openLoad(int loadType, bool withDescription);
    void loadPic(OrvEngine::ChatMsgPtr &msg);
    QPixmap thumbnailOf(const QString &fileId) const;
    bool isCurrentMessage(const OrvEngine::ChatMsgPtr &msg) const;
    OrvEngine::ChatMsgPtr currentMessage() const;
    void appendNeighbours(bool previous, bool next);
    void resetParam();
    void adjustDialogSize();
    void adjustImage();
    void adjustImageView();
    QRect contentRect() const;
    void updateDesc();
    void makeMask(const QString &text);
    bool isMovable(const QPoint &pos) const;
    QString imagePath() const;
    QRect availableGeometry() const;
    void resetTransform();
    void applyScale();
    void adjustZoomButton();
    void adjustRestoreButton();
    void adjustImageViewDragState();
    void adjustPrevNextButton();
    bool hasPrevious() const;
    bool hasNext() const;
    void startTimer();
    void stopTimer();
    void prepareSwitchPixmap();
    QPixmap getPreviousPixmap() const;
    QPixmap getNextPixmap() const;
    QPixmap switchPictureOf(QPixmap pixmap) const;
    void showMenu(const QPoint &pos);
    bool sharesPicture() const { return true; }
    void saveImageTo(const QString &fileName);
    void onSavedSharedFile(const ResponsePodPtr &reply);
    void prepareQRCode();
    void startQRSearch();
    void onScalePanned(QWidget *target, QPointF delta);
    void onScaleUpdated(QWidget *target, qreal horizontalFactor, qreal verticalFactor);
    void returnToFitScale();
    void turnQuarters(int degrees);

    static const QSize m_MaxImageSize;

    QWidget *m_titleBar = nullptr;
    QWidget *m_footBar = nullptr;
    QTextEdit *m_textDesc = nullptr;
    QPushButton *m_btnMaximize = nullptr;
    QPushButton *m_btnPrevious = nullptr;
    QPushButton *m_btnNext = nullptr;
    QPushButton *m_btnRestore = nullptr;
    QPushButton *m_btnZoomout = nullptr;
    QPushButton *m_btnZoomin = nullptr;
    QPushButton *m_btnShare = nullptr;
    QWidget *m_contentWidget = nullptr;
    QGraphicsView *m_imageView = nullptr;
    QGraphicsPixmapItem *m_pixmapItem = nullptr;
    ShowScaleWidget *m_showScaleWidget = nullptr;
    double m_scale = 1.0;
    double m_fitScale = 1.0;
    int m_rotation = 0;
    QTimer *m_scaleTimer = nullptr;
    QPixmap m_pixmap;
    int m_currentIndex = -1;
    QList<QString> m_pathList;
    QList<QString> m_nameList;
    // 0 one chat message, 1 a list of them, 2 a folder, 3 (path, description) pairs.
    int m_loadType = 0;
    bool m_operable = true;
    QList<OrvEngine::ChatMsgPtr> m_msgList;
    bool m_fitWindowOnDownload = false;
    QPixmap m_thumbPixmap;
    QPixmap m_previousSwitchPixmap;
    QPixmap m_nextSwitchPixmap;
    QPixmap m_switchingPixmap;
    ImagePreviewMenu *m_imageMenu = nullptr;
    QPushButton *m_pBtnEdit = nullptr;
    quint64 m_fileId = 0;
    quint64 m_shareId = 0;
    QString m_imagePath;
    bool m_savedToCloud = false;
    // The QR search waits for the picture's first paint.
    bool m_qrSearchPending = false;
    quint64 m_savedCloudFileId = 0;
    // The print window while a print runs.
    QPointer<OrvPrintWidget> m_printWidget;
};
