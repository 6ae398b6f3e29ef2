#pragma once

#include "orvcommon_export.h"

#include "boardtypes.h"

#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QSizeF>
#include <QString>

class ImageContainer;
class ImagePreviewMenu;
class QGraphicsView;
class QTimer;
class ShowScaleWidget;

namespace OrvPainterBase {
class OrvPainter;
}

// The annotation canvas: one picture zoomed between 0.1 and 4.0 in steps
// of 0.1, turned in quarter turns, panned by dragging or with Space held,
// under an annotation board, with a transient zoom badge and an optional
// right-click menu. The image editor and the screen capture embed it: they
// set its flags, load a picture, drive zoom, rotation and fitting, switch
// the board's tools through getPainter and write the annotated picture
// with saveImage. Its scroll widget is an ImageContainer.
class ORVCOMMON_EXPORT ImageViewer : public QScrollArea
{
    Q_OBJECT
public:
    explicit ImageViewer(QWidget *parent = nullptr);
    ~ImageViewer() override;

    // Settings handed to the container and its boards.
    void setIsOrvX(bool isOrvX);
    void setIsOnline(bool isOnline);
    // The board hears of the name at its next creation only.
    void setMoleName(QString name);
    void setAuthority(bool authority);
    void setEnableZoom(bool enable);
    // Edit enabled offers edit and delete in the right-click menu.
    void setEnableEdit(bool enable);
    // True: zoom lays out the container anew; false: zoom turns the
    // board's view instead. Space panning needs it true.
    void setEditState(bool editState);
    // Not 0: the right-click menu of a local picture.
    void setUsageScenario(int scenario);
    void setEnableRightClick(bool enable);
    void setEnableRightSave(bool enable);
    // A loaded picture gets a board of the viewer's own size.
    void setUsedByScreenShot(bool used);
    void setIsInClassroom(bool inClassroom);
    void setEnablePaintPixmap(bool enable);
    void setEnableDeleteHomeworkGrade(bool enable);
    void setHomeworkIsTeacher(bool isTeacher);
    void setPainterBackgroundColor(QString color);
    void setBoardUseType(BoardUseType type);
    void setMultiPainter(bool multiPainter);
    // Shown in place of the picture; board, picture and scale stay.
    void setPlaceholderPixmap(QPixmap pixmap);
    void setOriginalPixmap(QPixmap pixmap);
    void setRotateValue(int rotation);

    OrvPainterBase::OrvPainter *getPainter();
    void loadPixmap(QPixmap pixmap);
    // Shows pixmap (unturned), gives it a new board and fits it.
    void loadPixmap(QPixmap pixmap, int rotate);
    QPixmap getOriginalPixmap();
    int getImageRotate();
    double getImageScale();
    QString getMoleName() const;
    bool getZoominEnableState();
    bool getZoomoutEnableState();
    void setImageScale(double scale);
    // Places the container; the scale follows its size.
    void setImageContainerGeometry(QRectF geometry);
    // The same from fractions of the viewer's size: the centre and the size.
    void setImageContainerGeometryWithRatio(double centerX, double centerY, double widthRatio,
                                            double heightRatio);
    QPointF getImageContainerCenterPoint();
    QPointF getImageContainerPoint();
    QSizeF getImageContainerSize();
    void resizeContainer(QSize size);
    void adjustImageToViewerSize();
    void adjustViewerToImageSize();
    void adjustImageToViewerSizeByPainter(bool force);
    void adjustViewerToImageSizeByPainter();
    void clearOrvPainter();
    void deleteAllPainter();
    // The turned picture with its annotations, written to path; leaves the
    // board with the empty tool. False without a board.
    bool saveImage(const QString &path);
    void onPanned(const QPoint &delta);

public Q_SLOTS:
    // pos is global; a null point zooms without anchoring.
    void zoominImage(QPoint pos = QPoint());
    void zoomoutImage(QPoint pos = QPoint());
    void scaleImage(QPoint pos = QPoint());
    void scaleImageByPainter(QPoint pos = QPoint());
    // A quarter turn, clockwise unless reverse; the display is unchanged.
    void rotateValue(bool reverse = false);
    // A quarter turn shown, with a new board.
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
    void signalHomeworkGradeChange();
    void signalRequestHomeworkFile(QString fileId);
    void signalClickOnItemShowTips(int type);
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
    void showTurned();
    void resizeContainerAround(const QSize &size, const QPoint &pos);
    void turnBoardView();

    QPointer<ImageContainer> m_container;
    double m_scale = 1.0;
    double m_previousScale = 1.0;
    int m_rotation = 0;
    bool m_authority = false;
    bool m_editEnabled = false;
    bool m_editState = true;
    bool m_usageScenario = false;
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
