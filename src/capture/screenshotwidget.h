#pragma once

#include "orvcommon_export.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class QScreen;
class QTextDocument;

namespace ScreenShot {

class RubberBand;

// The in-process capture overlay: one frameless window over the whole
// virtual desktop that shows a still picture of it, lets the user select a
// rectangle and reports how it ended through a callback (0 accepted, the
// picture in the clipboard and the result file; 1 closed; 5 the
// hide-classroom button). At most one exists at a time; it deletes itself
// when it closes. Started only by the capture front end.
class ORVCOMMON_EXPORT ScreenshotWidget : public QWidget
{
    Q_OBJECT
public:
    using Callback = std::function<void(int)>;

    // size is the largest selection allowed (invalid: no limit). Does
    // nothing while an overlay is open; reports 1 at once when there is no
    // screen to capture.
    static void start(const QSize &size, bool isAutoCapture, bool isShowModal,
                      bool hasHideClassroomButton, Callback callback);

    explicit ScreenshotWidget(QWidget *parent = nullptr);
    ~ScreenshotWidget() override;

    // Covers the desktop with a placeholder and starts grabbing it.
    void capturePzrepare(QScreen *screen, const QSize &maxSize, bool isAutoCapture,
                         bool isShowModal);
    // Keeps the callback and shows the overlay.
    void capture(Callback callback);
    // Whether the tip balloon offers the hide-classroom button; also notes
    // where the pointer is, which anchors the balloon.
    void setShowHideButton(bool show);
    void setMinSize(const QSize &size);
    void setMaxSize(const QSize &size);
    void setIsAutoCapture(bool isAutoCapture);

    static bool isCapturing();

    // Ends the overlay; the last one to end reports 1.
    void quit();

    // Application-wide: Escape in any window ends the overlay (the key still
    // reaches that window).
    bool eventFilter(QObject *watched, QEvent *event) override;

public Q_SLOTS:
    // Copies the selection out and reports 0, then closes (reporting 1).
    // A selection that holds no pixel of the desktop is not accepted.
    void ok();
    void cancel();
    void hideScreenshot();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Magnifier
    {
        QRect info;
        QRect image;
        QRect source;
        QColor color;
        std::unique_ptr<QTextDocument> text;
    };
    struct Balloon
    {
        QRect rect;
        QRect tip;
        QRect hideButton;
        QRect cancelButton;
        QString tipText;
        QString hideText;
        QString cancelText;
        QFont font;
    };

    void onGrabWindowFinished(const QPixmap &pic, QScreen *screen, quint64 grabId);
    void onScalePanned(QWidget *target, QPointF offset);
    void onScaleUpdated(QWidget *target, qreal scaleX, qreal scaleY);

    // The end of quit and of a deletion without quit; false when it ended
    // already.
    bool endCapture();
    void limitBand(QRect &rect, const QRect &old, int hit) const;
    void dragSelection(const QPoint &pos);
    void postPointerMove();
    void updateDesktopArea(const QRect &desktopRect);
    QRect toLocal(const QRect &desktopRect) const;
    QRect infoRectAt(const QPoint &pos) const;
    QPixmap selectionCopy() const;
    Magnifier magnifierAt(const QPoint &pos, double scale) const;
    Balloon balloon(const QFont &base, double scale) const;
    void paintMagnifier(QPainter &painter, const QPoint &pos, double scale);
    void paintTipBalloon(QPainter &painter, double scale);

    static int _numCapturing;
    static int _operateType;

    QPixmap _desktopPixmap;
    QPoint _pressPos;
    RubberBand *_rubberBand;
    QSize _minSize { 32, 32 };
    QSize _maxSize;
    bool _isAutoCapture = true;
    Callback _callback;
    QRect _infoRect;
    bool _showHideButton = false;
    QRect _hideButtonRect;
    QRect _cancelButtonRect;
    QPoint _startCursorPos;
    QRect _startScreenRect;
    // The grab this overlay waits for; 0 before it asked for one.
    quint64 _grabId = 0;
    // _desktopPixmap is the grab's picture, not the placeholder.
    bool _grabShown = false;
    bool _counted = false;
};

} // namespace ScreenShot
