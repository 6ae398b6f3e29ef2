#pragma once

#include "boardobject.h"
#include "boardtoolbase.h"
#include "boardtypes.h"

#include <QGraphicsView>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>

class QGraphicsItem;
class QGraphicsPathItem;

namespace OrvPainterBase {

class BoardTextItem;
class CutPictureOverlay;

// The annotation board: a transparent vector drawing surface laid over a
// picture. Objects (free lines, shapes, texts, inserted pictures) live in
// the board's logical area of boardSize(), which is stretched over the
// widget (BoardResizeMode), so they stay on the same part of the picture at
// any zoom. The host picks the tool; saveBoardImage draws the objects over
// a picture and writes the result.
class OrvPainter : public QGraphicsView
{
    Q_OBJECT
public:
    enum BoardOption {
        // Input the current tool does not use (no tool, the empty tool, no
        // authority) goes on to the widget beneath, so a host can pan or
        // zoom under the board. Without it the board swallows that input.
        PassUnusedInput = 0x1,
        Antialiasing = 0x2,
        // The logical area is fitted into the widget keeping its aspect
        // ratio instead of being stretched over it.
        KeepAspectRatio = 0x4,
    };
    Q_ENUM(BoardOption)

    // width and height are the logical size. pageCount is kept for the
    // host (one page is drawn); readOnly boards take no input at all;
    // reserved is 0.
    OrvPainter(QWidget *parent, double width, double height, int pageCount = 1,
               BoardResizeMode resizeMode = StretchToWidget, bool readOnly = false,
               unsigned char reserved = 0);
    ~OrvPainter() override;

    QSizeF boardSize() const { return m_boardSize; }
    // A new logical size; with moveObjects the objects are moved and
    // stretched along, so they keep their place on the picture.
    void resizeBoard(int width, int height, bool moveObjects);
    BoardResizeMode resizeMode() const { return m_resizeMode; }
    int pageCount() const { return m_pageCount; }
    bool isReadOnly() const { return m_readOnly; }
    void setBoardOption(BoardOption option, bool on = true);
    bool testBoardOption(BoardOption option) const { return m_options & option; }

    // The board keeps its own copy of tool; null leaves it without a tool.
    // announce also emits boardToolNewChanged(false); keepSelection keeps
    // the selected objects selected.
    void setBoardTool(const BoardToolBase *tool, bool announce = false, bool keepSelection = false);
    // The current tool, owned by the board, or null.
    BoardToolBase *currentBoardTool() const { return m_tool.get(); }
    void setCurrentTool(const BoardToolBase *tool, bool announce = false,
                        bool keepSelection = false)
    {
        setBoardTool(tool, announce, keepSelection);
    }
    BoardToolBase *currentTool() const { return currentBoardTool(); }

    // Objects, bottom to top.
    BoardObjects boardObjects() const;
    int objectCount() const;
    bool hasContent() const { return objectCount() > 0; }
    void clearBoard();
    void removeSelected();
    // Adds picture as an object of its own, centred on the visible part of
    // the board at its own pixel size (smaller where the board is), on top
    // of the others; select makes it the only selected object. kind and
    // name are kept with the object.
    void insertPicture(const QPixmap &picture, int kind, const QString &name, bool select);

    // The objects drawn over background (stretched from the logical area
    // to its size; the logical size when it is null).
    QImage renderBoardImage(const QPixmap &background);
    // Writes renderBoardImage to path in the format of its suffix (PNG for
    // a suffix that names none); false, and logged, when it cannot.
    bool saveBoardImage(const QString &path, QPixmap background);

    // Picture capture: on the next event-loop turn after switching it on,
    // the user takes a picture of the screen (a rectangle dragged on a
    // frozen picture of the desktop; the whole desktop at once when the
    // option is set). Ends with exactly one of cutPictureFinished, the
    // picture inserted and selected with the selection tool, or
    // cutPictureCanceled (Escape, a right click, switching it off, or no
    // picture of the screen to be had).
    void setCutPictureMode(bool on);
    bool isCutPictureMode() const { return m_cutMode; }
    void setCutPictureOption(bool wholeDesktop) { m_cutWholeDesktop = wholeDesktop; }
    bool cutPictureOption() const { return m_cutWholeDesktop; }

    // The style of the board's own background: "{background:<colour>; ...}";
    // transparent when no colour is given.
    void setBoardStyleSheet(const QString &styleSheet);
    QString boardStyleSheet() const { return m_styleSheet; }
    QColor boardBackground() const { return m_background; }
    void setBoardUsage(BoardUseType usage) { m_usage = usage; }
    BoardUseType boardUsage() const { return m_usage; }
    // Without authority the user cannot draw.
    void setBoardAuthority(bool authority);
    bool boardAuthority() const { return m_authority; }
    void setBoardOnline(bool online) { m_online = online; }
    bool boardOnline() const { return m_online; }
    void setBoardInClassroom(bool inClassroom) { m_inClassroom = inClassroom; }
    bool boardInClassroom() const { return m_inClassroom; }
    void setBoardDeleteHomeworkGrade(bool enable) { m_deleteHomeworkGrade = enable; }
    bool boardDeleteHomeworkGrade() const { return m_deleteHomeworkGrade; }
    void setBoardHomeworkIsTeacher(bool teacher) { m_homeworkIsTeacher = teacher; }
    bool boardHomeworkIsTeacher() const { return m_homeworkIsTeacher; }
    void setBoardTabletClass(bool tabletClass) { m_tabletClass = tabletClass; }
    bool boardTabletClass() const { return m_tabletClass; }
    void setBoardSceneInfo(const QVariantMap &info) { m_sceneInfo = info; }
    QVariantMap boardSceneInfo() const { return m_sceneInfo; }
    // Names the data the board's objects belong to (a picture, a page).
    void setupBoardData(const QString &name, int kind, bool bind);
    QString boardDataName() const { return m_dataName; }
    int boardDataKind() const { return m_dataKind; }

    // The part of the board that can be seen, in its parent's coordinates;
    // pictures are inserted at its centre.
    void setBoardVisibleRect(const QRectF &rect, bool repaint);
    QRectF boardVisibleRect() const { return m_visibleRect; }
    // The angle the board's data was made at; 0 for boards made here.
    quint16 boardBaseRotation() const { return 0; }
    // Turns the logical area on the widget by degrees (about its centre).
    void setBoardRotation(double degrees);
    double boardRotation() const { return m_rotation; }

    // Between widget pixels and the logical area.
    QPointF mapToBoard(const QPoint &widgetPoint) const;
    QPoint mapFromBoard(const QPointF &boardPoint) const;

Q_SIGNALS:
    // A press on the board.
    void signalActived();
    // After every change of the objects, with their number.
    void dataModified(int itemCount);
    void cutPictureFinished();
    void cutPictureCanceled();
    // Homework marking boards only; not emitted by picture boards.
    void homeworkGradeChange();
    void requestHomeworkFile(const QString &fileId);
    void clickOnItemShowTips(int type);
    // The current tool changed: byBoard when the board changed it itself
    // (a double-click on a text, a finished capture).
    void boardToolNewChanged(bool byBoard);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;

private:
    enum class Gesture {
        None,
        Drawing,
        Erasing,
        Moving,
        Selecting,
        Typing,
    };

    bool takesInput() const;
    void passOn(QEvent *event) const;
    void refit();
    void updateCursor();
    void changed();

    QGraphicsItem *objectAt(const QPoint &widgetPoint) const;
    QList<QGraphicsItem *> objects() const;
    void addObject(QGraphicsItem *item, BoardObject::Kind kind);

    void beginStroke(const QPointF &point);
    void extendStroke(const QPointF &point);
    bool endStroke();
    void eraseAlong(const QPointF &from, const QPointF &to);
    bool eraseAt(const QPointF &point, double radius);
    void beginSelection(const QPointF &point);
    void extendSelection(const QPointF &point);
    void endSelection();
    void beginText(const QPointF &point);
    void editText(BoardTextItem *item);
    void finishText();

    void startCutPicture();
    void endCutPicture(const QPixmap &picture);

    QSizeF m_boardSize;
    BoardResizeMode m_resizeMode;
    int m_pageCount;
    bool m_readOnly;
    int m_options = 0;
    std::shared_ptr<BoardToolBase> m_tool;

    Gesture m_gesture = Gesture::None;
    QGraphicsPathItem *m_drawing = nullptr;
    QGraphicsPathItem *m_band = nullptr;
    QPointer<BoardTextItem> m_typing;
    QPointF m_gestureStart;
    QPointF m_gestureLast;
    bool m_gestureChanged = false;
    qreal m_nextZ = 1;

    bool m_cutMode = false;
    bool m_cutWholeDesktop = false;
    QPointer<CutPictureOverlay> m_cutOverlay;

    QString m_styleSheet;
    QColor m_background = Qt::transparent;
    BoardUseType m_usage = PictureUse;
    bool m_authority = false;
    bool m_online = true;
    bool m_inClassroom = false;
    bool m_deleteHomeworkGrade = false;
    bool m_homeworkIsTeacher = false;
    bool m_tabletClass = false;
    QVariantMap m_sceneInfo;
    QString m_dataName;
    int m_dataKind = 0;
    QRectF m_visibleRect;
    double m_rotation = 0;
};

} // namespace OrvPainterBase
