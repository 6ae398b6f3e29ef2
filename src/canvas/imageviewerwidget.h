#pragma once

#include "orvcommon_export.h"

#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QSizeF>
#include <QString>

class ImageGraphicsView;
class ImagePreviewMenu;
class QGraphicsView;
class QTimer;
class ShowScaleWidget;

namespace OrvPainterBase {
class OrvPainter;
}

// The graphics-view variant of ImageViewer: the same canvas, drawing the
// picture as an item of an ImageGraphicsView (its scroll widget) with the
// board laid over the item. Zoom steps land on the 0.1 grid as in
// ImageViewer but never anchor at the pointer. Made only by the client.
class ORVCOMMON_EXPORT ImageViewerWidget : public QScrollArea
{
    Q_OBJECT
public:
    explicit ImageViewerWidget(QWidget *parent = nullptr);
    ~ImageViewerWidget() override;

    OrvPainterBase::OrvPainter *getPainter();
    void setIsOrvX(bool isOrvX);
    void setIsOnline(bool isOnline);
    void setMoleName(QString name);
    // Edit enabled offers edit and delete in the right-click menu.
    void setEnableEdit(bool enable);
    // Space panning needs it true.
    void setEditState(bool editState);
    void setEnableRightClick(bool enable);
    void setEnableRightSave(bool enable);
    void setEnableZoom(bool enable);
    void setIsInClassroom(bool inClassroom);
    void setAuthority(bool authority);
    // Kept; the view's boards follow their own size rule.
    void setUsedByScreenShot(bool used);
    // Shown in place of the picture; the board stays.
    void setPlaceholderPixmap(QPixmap pixmap);
    void loadPixmap(QPixmap pixmap);
    // Shows pixmap turned by rotate, fitted, with a new board.
    void loadPixmap(QPixmap pixmap, int rotate);
    void setOriginalPixmap(QPixmap pixmap);
    QPixmap getOriginalPixmap();
    QPixmap getPixmap();
    int getImageRotate();
    double getImageScale();
    // Scales the picture to the rectangle's size; the view sizes itself.
    void setImageContainerGeometry(QRectF geometry);
    void setImageContainerGeometryWithRatio(double centerX, double centerY, double widthRatio,
                                            double heightRatio);
    QPointF getImageContainerCenterPoint();
    QPointF getImageContainerPoint();
    QSizeF getImageContainerSize();
    bool getZoominEnableState();
    bool getZoomoutEnableState();
    void clearOrvPainter();
    void deleteAllPainter();
    // The picture with its annotations, written to path; false without a
    // board.
    bool saveImage(const QString &path);
    void adjustImageToViewerSize();
    void adjustViewerToImageSize();
    void setImageScale(double scale);
    void onPanned(const QPoint &delta);

public Q_SLOTS:
    // The point is not used: the item scales about its centre.
    void zoominImage(QPoint pos = QPoint());
    void zoomoutImage(QPoint pos = QPoint());
    void rotateValue(bool reverse = false);
    void rotateImage(bool reverse = false);
    void setupImageAndPainter(int rotate);
    void setMoleNameAndSetupData(QString moleId);

Q_SIGNALS:
    void scaleChanged(double scale);
    void imageSizeChange(double scale);
    void imagePositionChange();
    void signalActived();
    void addWhiteBoardToManager(QGraphicsView *painter);
    void signalDataModified(int itemCount);
    // Homework boards only; never emitted here.
    void signalHomeworkGradeChange();
    void signalRequestHomeworkFile(QString fileId);
    void signalShotFinished();
    void signalShotCanceled();
    void doCopy();
    void doSave();
    void doShare();
    void doEdit();
    void doDelete();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private Q_SLOTS:
    void initScaleWidget();
    void startTimer();
    void stopTimer();
    void onTimeout();
    void showScaleWidget();

private:
    void applyScale();

    QPointer<ImageGraphicsView> m_view;
    double m_scale = 1.0;
    double m_previousScale = 1.0;
    int m_rotation = 0;
    bool m_authority = false;
    bool m_editEnabled = false;
    bool m_editState = true;
    QPixmap m_originalPixmap;
    bool m_panning = false;
    QPoint m_pressPoint;
    bool m_spaceHeld = false;
    ShowScaleWidget *m_scaleWidget = nullptr;
    QTimer *m_scaleTimer = nullptr;
    ImagePreviewMenu *m_menu = nullptr;
    bool m_rightClickEnabled = false;
    bool m_rightSaveEnabled = false;
    bool m_zoomEnabled = true;
    bool m_usedByScreenShot = false;
    // Each viewer adds up its own wheel turns.
    int m_wheelSum = 0;
};
