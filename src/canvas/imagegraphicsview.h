#pragma once

#include "orvcommon_export.h"

#include <QGraphicsView>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

class BoardToolBase;
class QGraphicsPixmapItem;

namespace OrvPainterBase {
class OrvPainter;
}

// The scroll widget of ImageViewerWidget: the picture as an item of its
// own scene, scaled and turned about its centre, the view sized to the
// item, and an annotation board laid exactly over the item on screen.
class ORVCOMMON_EXPORT ImageGraphicsView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit ImageGraphicsView(QWidget *parent = nullptr);
    ~ImageGraphicsView() override;

    // Kept for the host; the board is always told online and in a
    // classroom.
    void setIsOrvX(bool isOrvX);
    void setIsOnline(bool isOnline);
    void setIsInClassroom(bool inClassroom);
    void setEditState(bool editState);
    void setMoleName(QString name);
    QString getMoleName();
    void setAuthority(bool authority);
    void setEnableZoom(bool enable);

    // Fits the picture into the parent at the current rotation; the board
    // stays.
    void loadPixmap(const QPixmap &pixmap);
    void setPixmap(const QPixmap &pixmap);
    void setupImageAndPainter(const QPixmap &pixmap, int rotate);
    QPixmap getOriginalPixmap();
    QPixmap getPixmap();
    // Width and height exchanged at a quarter turn.
    QSize getPixmapSize();
    bool saveImage(const QString &path, QPixmap background);
    OrvPainterBase::OrvPainter *getPainter();
    void addPainter(QSize size);
    // Nothing: the view has one board.
    void deleteAllPainter();
    void clearOrvPainter();
    void setMoleNameAndSetupData(QString name);
    // Nothing: the item scales itself.
    void scaleImage(QPoint pos);
    void scaleImageByPainter(QPoint pos);
    // The rotation set, the picture fitted, and a new board.
    void rotateValue(int rotation);
    // A quarter turn with a new board: counter-clockwise when reverse.
    void rotateImage(bool reverse);
    // Any scale, unbounded.
    void setImageScale(double scale);
    void adaptImageSize();
    void restoreImageSize();
    void resetPainterTool();
    void savePainterTool();
    void restorePainterTool();
    void adjustImageToViewerSize();
    int getImageRotate();
    double getImageScale();
    QPointF getImageContainerCenterPoint();
    QPointF getImageContainerPoint();
    QSizeF getImageContainerSize();
    QSize getSceneRectSize();
    bool getZoominEnableState();
    bool getZoomoutEnableState();

public Q_SLOTS:
    // A quarter turn counter-clockwise keeping the board.
    void onLeftRotate();
    // A quarter turn clockwise with a new board.
    void onRightRotate();
    void onAdjustCursor();

Q_SIGNALS:
    void signalActived();
    void imagePositionChange();
    void addWhiteBoardToManager(QGraphicsView *painter);
    void imageSizeChange(double value);
    void signalDataModified(int itemCount);
    void signalShotFinished();
    void signalShotCanceled();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double fitScale();
    QRectF itemRect() const;
    QRect onScreenRect() const;
    void layOutItem();
    void placeBoard();
    void showItem();
    OrvPainterBase::OrvPainter *createBoard(QSize size);

    QPixmap m_pixmap;
    double m_scale = 1.0;
    int m_rotation = 0;
    bool m_isOrvX = false;
    bool m_isOnline = true;
    bool m_isInClassroom = true;
    QPointer<OrvPainterBase::OrvPainter> m_painter;
    std::shared_ptr<BoardToolBase> m_savedTool;
    QString m_moleName;
    bool m_zoomEnabled = true;
    bool m_authority = false;
    bool m_editState = true;
    QGraphicsPixmapItem *m_item = nullptr;
};
