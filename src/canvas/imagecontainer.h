#pragma once

#include "orvcommon_export.h"

#include "boardtypes.h"

#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class BoardToolBase;
class QGraphicsView;

namespace OrvPainterBase {
class OrvPainter;
}

// The scroll widget of ImageViewer: paints the picture stretched over
// itself and hosts the annotation board over it. It creates the board,
// hands it its settings, keeps it its own size, swaps its tool for the
// empty tool and back, turns wheel turns over the board into zoom requests
// and replaces the board when the viewer asks; in multi-board mode it
// keeps one board per name instead. Boards are its children.
class ORVCOMMON_EXPORT ImageContainer : public QWidget
{
    Q_OBJECT
public:
    explicit ImageContainer(QWidget *parent = nullptr);
    ~ImageContainer() override;

    // Settings handed to each new board (the authority also to the current
    // one).
    void setIsOrvX(bool isOrvX);
    void setIsOnline(bool isOnline);
    void setEditState(bool editState);
    void setIsInClassroom(bool inClassroom);
    void setEnablePaintPixmap(bool enable);
    void setEnableDeleteHomeworkGrade(bool enable);
    void setHomeworkIsTeacher(bool isTeacher);
    void setMultiPainter(bool multiPainter);
    void setBoardUseType(BoardUseType type);
    void setMoleName(QString name);
    // A style-sheet colour for the board's background; transparent when
    // empty.
    void setPainterBackgroundColor(QString color);
    void setAuthority(bool authority);
    void setEnableZoom(bool enable);

    QString getMoleName();
    QPixmap getPixmap();
    void setPixmap(QPixmap pixmap);

    OrvPainterBase::OrvPainter *getPainter();
    // A new board of the logical size (single-board mode), or the board of
    // the current name (multi-board mode).
    void addPainter(QSize size);
    // The boards of the multi-board table.
    void deleteAllPainter();
    void clearOrvPainter();
    void setMoleNameAndSetupData(QString name);

    // The empty tool, and the board's own tool kept and put back.
    void resetPainterTool();
    void savePainterTool();
    void restorePainterTool();

    // background with the annotations drawn over it, written to path;
    // leaves the board with the empty tool. False without a board.
    bool saveImage(const QString &path, QPixmap background);

Q_SIGNALS:
    // Global position of the wheel turn over the board.
    void signalZoomin(QPoint pos);
    void signalZoomout(QPoint pos);
    void signalActived();
    void addWhiteBoardToManager(QGraphicsView *painter);
    void signalDataModified(int itemCount);
    void signalHomeworkGradeChange();
    void signalRequestHomeworkFile(QString fileId);
    void signalClickOnItemShowTips(int type);
    void signalShotFinished();
    void signalShotCanceled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    OrvPainterBase::OrvPainter *createPainter(QSize size);
    void dropPainter();
    void adjustCursor();

    QPixmap m_pixmap;
    QPointer<OrvPainterBase::OrvPainter> m_painter;
    bool m_isOrvX = false;
    bool m_isOnline = true;
    QString m_moleName;
    bool m_authority = false;
    bool m_editState = true;
    bool m_isInClassroom = true;
    bool m_paintPixmap = true;
    bool m_deleteHomeworkGrade = true;
    bool m_zoomEnabled = true;
    bool m_homeworkIsTeacher = false;
    QString m_boardColor;
    // The picture use, as the editor and the graphics-view canvas set it.
    BoardUseType m_boardUseType = PictureUse;
    std::shared_ptr<BoardToolBase> m_savedTool;
    bool m_multiPainter = false;
    QMap<QString, OrvPainterBase::OrvPainter *> m_painters;
    // Each container adds up its own wheel turns.
    int m_wheelSum = 0;
};
