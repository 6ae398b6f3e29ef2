#pragma once

#include "orvcommon_export.h"

#include "canvas/imagepreviewmenu.h"

#include "chatinclassmessage.h"
#include "filetransferstate.h"
#include "responsepod.h"

#include <QFutureWatcher>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class OrvNetworkResult;
class PrivateTempFolder;
namespace PreviewWindow {
struct Rules;
}
class QGraphicsPixmapItem;
class QGraphicsView;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpacerItem;
class QTextEdit;
class QTimer;
class SaveToCloudDiskWidget;
class ShowScaleWidget;
class WaitingSpinnerWidget;

// The frameless window that shows classroom chat images, local files,
// cloud-disk and organisation files or plain pictures, one at a time,
// with paging, zoom, rotation and the actions of cloud files. A host may
// also hand it the pages of a document one by one. The client makes it,
// fills it with a load call and shows it; it owns the window and deletes it.
class ORVCOMMON_EXPORT ImagePreview : public QWidget
{
    Q_OBJECT
public:
    // normalWindow: an ordinary window with the light background, else a
    // dark tool window over the classroom. showCloudActions: the share,
    // download, print and save-to-cloud buttons of a cloud file.
    // hideSaveEdit: no save and edit buttons when there are no cloud actions.
    ImagePreview(QWidget *parent = nullptr, bool normalWindow = false, QString filePath = QString(),
                 quint64 fileId = 0, QString fileName = QString(), bool showCloudActions = false,
                 bool hideMinimize = false, bool hideSaveEdit = false, bool modal = false);
    ~ImagePreview() override;

    static const QSize m_MaxImageSize;

    // Classroom chat images, showing the one at index (ignored unless the
    // list holds that index).
    void load(int index, QList<OrvEngine::ChatInClassMessagePtr> &msgs);
    // Local files, showing the one at index (ignored unless the list holds
    // that index).
    void load(int index, const QList<QString> &paths);
    void load(const QString &dirPath, const QString &baseName);
    // (file path, description) pairs.
    void load(const QList<QPair<QString, QString>> &items, int index);
    void load(const QPixmap &pixmap);
    // The preview of a cloud file; its original can be fetched.
    void load(const QPixmap &pixmap, bool showCloudActions, QString filePath, quint64 fileId,
              QString fileName, quint64 ownerUid);
    // One picture of count, titled "index + 1/count".
    void load(const QPixmap &pixmap, QString filePath, bool editable, int index, int count);

    // What the shown cloud file is, for its requests, records and rights;
    // otherId is not used.
    void setFileKeyInfo(int fileSource, int subFileSource, bool sourceFlag, quint64 sourceRefId,
                        int fromType, quint64 fileId, int recentOpenArg1, int sid,
                        int recentOpenArg3, quint64 otherId, quint64 permission,
                        quint64 creatorUid);

    // The page protocol with a host that supplies a document page by page:
    // the window asks for a page with changeImage, the host loads it or
    // calls skipPage, and getLastCmd tells which way the user went.
    void setPageValue(int pageCount, int pageIndex);
    void skipPage();
    int getLastCmd() const { return m_lastCmd; }

    void setMenuType(ImagePreviewMenu::PARENT_TYPE type) { m_menuType = type; }

    void setPrintBtnIsVisible(bool visible);
    void setDownloadBtnVisible(bool visible);
    void setShareBtnVisible(bool visible);
    void setSaveToCloudeBtnVisible(bool visible);
    void setEditBtnVisible(bool visible);
    void setSeparateLineTitleVisible(bool visible);
    void setViewOriginalImageBtnVisible(bool visible);

    void startLoading(QString text);
    void stopLoading();

Q_SIGNALS:
    void scaleChanged(double scale);
    // The client shares the shown cloud file itself.
    void signalShareFile();
    void changeImage(int page);

public Q_SLOTS:
    void onBtnMaximized();
    void onPrevious();
    void onNext();
    void onViewOriginalImage();
    void onRestore();
    // Enlarges by one step (the button with the plus).
    void onZoomout();
    // Shrinks by one step.
    void onZoomin();
    void onRotate();
    void onSave();
    void onSaveImage(QString fileName);
    void onSaveToCloud();
    void addRecentOpen();
    void tempSave();
    void initLoadingWidget();
    void loadingTimeOutSlot();
    void onLoadOriginalPixmap(QPixmap pixmap);
    void onTimeout();
    void shareBtnSlot();
    void editBtnSlot();
    void downloadBtnSlot();
    void dropdownBtnSlot();
    void onMenuOpenFile();
    void onMenuOpenFolder();
    void onPrint();

private Q_SLOTS:
    void downloadProgress(QString uuid, int progress);
    void downloadStatus(QString uuid, FileTransferState::TransferState state);
    void onUpdateTransferProcess(OrvEngine::ChatInClassMessagePtr msgPtr, QString speed,
                                 QString remainingTime, qlonglong transferSize,
                                 qlonglong totalSize);
    void onUpdateTransferStatus(OrvEngine::ChatInClassMessagePtr msg, int errorNo);
    void onUndoChatMsg(OrvEngine::ChatInClassMessagePtr msgPtr, uint targetMainId, uint targetSubId,
                       uint targetUid, QString tip);
    void onUndoChatMsg(OrvEngine::ChatInClassMessagePtr msgPtr, uint targetMainId, uint targetSubId,
                       uint targetUid);
    void downloadOriginImage(QString path);

protected:
    // Where an organisation's files, or a teacher-in file, lie on the
    // file server. The first is not called by the window itself.
    void requestOrganizationFilesDownload(quint64 sid, QString fileIds);
    void requestOrganizationFilesPreview(quint64 sid, quint64 orgFileId);
    void requestTeacherInFilesDownload(quint64 fileId);

    void paintEvent(QPaintEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ImagePreviewProbe;
    friend struct PreviewWindow::Rules;

    QWidget *createTitleBar();
    QWidget *createFootBar();
    void openLoad(int loadType, bool withDescription);
    void closeLoad();
    void loadPic(OrvEngine::ChatInClassMessagePtr &msg);
    QPixmap thumbnailOf(const QString &fileId) const;
    OrvEngine::ChatInClassMessagePtr currentMessage() const;
    bool isCurrentMessage(const OrvEngine::ChatInClassMessagePtr &msg) const;
    void loadPlainPixmap(const QPixmap &pixmap);
    void resetDownloadButton();
    void showCachedOriginal();
    void resetParam();
    void adjustDialogSize();
    void adjustImage();
    void adjustImageView();
    QRect contentRect();
    void updateDesc();
    void makeMask(const QString &text);
    bool isMovable(const QPoint &pos) const;
    QRect availableGeometry() const;
    void resetTransform();
    void applyScale();
    void adjustZoomButton();
    void adjustRestoreButton();
    void adjustImageViewDragState();
    void adjustPrevNextButton();
    bool hasPrevious() const;
    bool hasNext() const;
    void page(int step);
    void startTimer();
    void stopTimer();
    void returnToFitScale();
    void showMenu(const QPoint &pos);
    bool sharesPicture() const;
    void prepareQRCode();
    void onScalePanned(QWidget *target, QPointF delta);
    void onScaleUpdated(QWidget *target, qreal horizontalFactor, qreal verticalFactor);
    void onSourceFilePath(const ResponsePodPtr &reply);
    void failOriginal(const QString &text);
    void runOwnRequest(const QString &path, const QVariantMap &params,
                       const std::function<void(const OrvNetworkResult &)> &onSuccess);
    static QString currentUidText();
    void decodeOriginal(quint64 fileId, const QString &path);
    void saveImageTo(const QString &fileName);
    QVariantMap cloudFileFields() const;
    bool isOrganizationFile() const;
    bool mayShare() const;
    bool maySaveToCloud() const;
    bool mayEdit() const;
    bool mayPrint() const;
    bool mayDownload() const;
    void applyPermissions();

    QWidget *m_titleBar = nullptr;
    QWidget *m_footBar = nullptr;
    QTextEdit *m_textDesc = nullptr;
    QPushButton *m_btnMaximize = nullptr;
    QPushButton *m_btnPrevious = nullptr;
    QPushButton *m_btnNext = nullptr;
    QPushButton *m_btnViewOriginalImage = nullptr;
    QPushButton *m_btnRestore = nullptr;
    QPushButton *m_btnZoomout = nullptr;
    QPushButton *m_btnZoomin = nullptr;
    QWidget *m_contentWidget = nullptr;
    QGraphicsView *m_imageView = nullptr;
    QGraphicsPixmapItem *m_pixmapItem = nullptr;
    ShowScaleWidget *m_showScaleWidget = nullptr;
    QLabel *m_separateLineTitle = nullptr;
    double m_scale = 1.0;
    double m_fitScale = 1.0;
    int m_rotation = 0;
    int m_fileSource = 1;
    int m_subFileSource = 1;
    bool m_sourceFlag = true;
    quint64 m_sourceRefId = 0;
    QTimer *m_scaleTimer = nullptr;
    QPixmap m_pixmap;
    int m_currentIndex = -1;
    int m_pageCount = 0;
    QList<QString> m_pathList;
    QList<QString> m_nameList;
    bool m_fitWindowOnDownload = false;
    bool m_operable = true;
    QPixmap m_thumbPixmap;
    QList<OrvEngine::ChatInClassMessagePtr> m_msgList;
    // 0 paths or a picture, 1 (path, description) pairs, 2 classroom chat images.
    int m_loadType = 0;
    const bool m_normalWindow;
    QPushButton *m_shareBtn = nullptr;
    QPushButton *m_downloadBtn = nullptr;
    QPushButton *m_dropdownBtn = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QPushButton *m_pBtnEdit = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnSaveToCloud = nullptr;
    QPushButton *m_pBtnPrint = nullptr;
    QString m_uuid;
    quint64 m_fileId = 0;
    quint64 m_ownerUid = 0;
    QString m_fileName;
    QString m_filePath;
    // The path chosen for the last download, which the drop-down opens.
    QString m_downloadPath;
    bool m_showCloudActions;
    const bool m_hideMinimize;
    const bool m_hideSaveEdit;
    bool m_downloaded = false;
    ImagePreviewMenu *m_imageMenu = nullptr;
    WaitingSpinnerWidget *m_loadingWidget = nullptr;
    QTimer *m_loadingTimer = nullptr;
    QLabel *m_titleLabel = nullptr;
    int m_lastCmd = 0;
    QString m_tempSavePath;
    SaveToCloudDiskWidget *m_saveToCloudWidget = nullptr;
    // Where the files handed to chats and uploads are written; goes with
    // the window.
    std::unique_ptr<PrivateTempFolder> m_tempFolder;
    ImagePreviewMenu::PARENT_TYPE m_menuType = ImagePreviewMenu::CLOUD_FILE;
    quint64 m_shareUid = 0;
    bool m_firstLayout = true;
    int m_fromType = 0;
    bool m_savedToCloud = false;
    quint64 m_savedCloudFileId = 0;
    int m_recentOpenArg1 = 0;
    int m_sid = 0;
    int m_recentOpenArg3 = 0;
    quint64 m_permission = 0;
    quint64 m_creatorUid = 0;
    QSpacerItem *m_printSpacer = nullptr;
    QFutureWatcher<QPixmap> *m_pixmapWatcher = nullptr;
    QList<QPair<quint64, QString>> m_originalCache;
    // Wheel steps gathered until they make one zoom step; each window
    // counts its own.
    int m_wheelDelta = 0;
    // The original being decoded, and the file it belongs to.
    quint64 m_decodingFileId = 0;
    QString m_decodingPath;
};
