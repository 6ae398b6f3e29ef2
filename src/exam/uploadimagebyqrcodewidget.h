#pragma once

#include "orvcommon_export.h"

#include <QJsonObject>
#include <QMetaType>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class CommandUploadPhoto;
class OrvTitleBar;
class QGraphicsPixmapItem;
class QGraphicsView;
class QLabel;
class QStackedLayout;
class QTimer;
class WaitingSpinnerWidget;

// A photo address from the phone with its size in pixels.
using UploadImageByQRCodeList = std::vector<std::pair<QString, QSize>>;
Q_DECLARE_METATYPE(UploadImageByQRCodeList)

// Shows the QR code of a phone upload page and reports the photos the phone
// sends back, as long as the panel lives. Two looks: a window with a title
// bar (340 x 340), and in mode 1 a compact pop-up (268 x 138) that also
// offers a local file or the cloud disk and deletes itself as soon as the
// user turns to another window. Closing it (title bar, Cancel, the hub's
// signalCloseOtherQrCodeWidget) emits rejectUploadImage; the caller owns
// the normal look and decides when to delete it.
class ORVCOMMON_EXPORT UploadImageByQRCodeWidget : public QWidget
{
    Q_OBJECT
public:
    // classroom: the dark look, sized for tablets in a tablet class. mode: 0
    // a teacher's and 1 a student's exam page (the compact look); other
    // modes ask for single photos or, with the background configuration
    // "UploadMultipleImages", several. imageSupport: the exam page's
    // "supportImage" (0: the answer takes no images).
    UploadImageByQRCodeWidget(QWidget *parent, bool classroom, int mode, int imageSupport);
    ~UploadImageByQRCodeWidget() override;

    // Signs the photo of the image page with the user's name.
    void setEnableWaterMark(bool enable);

    // How long the loading indicator waits for the page address before it
    // gives up: 10 s unless changed (tests shorten it).
    static void setLoadingTimeout(int milliseconds);
    static int loadingTimeout();

Q_SIGNALS:
    void acceptUploadImage(QPixmap pixmap);
    void rejectUploadImage();
    void acceptUploadMultipleImages(std::vector<std::pair<QString, QSize>> images);
    void signalUploadLocalImage();
    void signalUploadCloudImage();

protected:
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void initLoadingWidget();
    void startLoading(QString Text);
    void stopLoading();
    void loadingTimeOutSlot();
    void closeWidget();
    void leftRotateSlot();
    void rightRotateSlot();
    void okBtnSlot();
    void cancelBtnSlot();
    void requestPicQcode();
    void onGetPicQcodeFinished(QJsonObject jsonDataObject, int networkError, int errorNo,
                               QString errorString);
    void onGetLurlTransToSurl(QString &surl, int networkError, int errorNo, QString errorString);
    void onUploadPhoto();
    void updateDisplayPixmap();
    QPixmap addWaterMark(QPixmap pixmap);
    QPixmap rotatePixmap(QPixmap pixmap, int rotateAngle);

private:
    void initUi();
    QWidget *createContentWidget();
    QWidget *createImageViewWidget();
    // The pixmaps of a tag-1 push (a JSON array of base64 images), at most
    // limit of them, each no larger than 2000 x 2000; images that do not
    // decode, and texts or pictures too large to decode, are left out.
    std::vector<QPixmap> parsePixmapArray(const QByteArray &photoData, int limit) const;
    void requestGetQRCode(int tag);

    bool m_classroom;
    OrvTitleBar *m_titleBar = nullptr;
    QStackedLayout *m_stackedLayout = nullptr;
    QLabel *m_qrLabel = nullptr;
    QGraphicsView *m_graphicsView = nullptr;
    QGraphicsPixmapItem *m_pixmapItem = nullptr;
    WaitingSpinnerWidget *m_loadingWidget = nullptr;
    QTimer *m_loadingTimer = nullptr;
    QString m_requestUUid;
    QPixmap m_sourcePixmap;
    QPixmap m_displayPixmap;
    int m_rotation = 0;
    bool m_waterMark = false;
    CommandUploadPhoto *m_command;
    QString m_pageUrl;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    int m_mode;
    int m_imageSupport;
    qint64 m_loadingStart = 0;
};
