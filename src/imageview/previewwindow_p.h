#pragma once

#include "orvcommon_export.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QSharedPointer>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

class OrvPrintWidget;
struct ResponsePod;
class QGraphicsView;
class QPushButton;
class QTextEdit;
class QWidget;

// What the two image preview windows share: their fixed geometry, the
// rules of fitting, zooming and turning the picture, the mask picture and
// the building blocks of their bars. Each window keeps its own state and
// calls these where its rules are the same as the other's.
namespace PreviewWindow {

constexpr int kBarHeight = 48;
constexpr int kMinContentWidth = 708;
constexpr int kMinWindowHeight = 508;
constexpr int kPagingButtonSize = 136;
constexpr double kMinScale = 0.05;
constexpr double kMaxScale = 2.0;
constexpr double kScaleStep = 0.05;
constexpr int kDescMaxTextHeight = 68;
constexpr int kDescPaddingLeft = 20;
constexpr int kDescPaddingTop = 8;
constexpr int kDescPaddingRight = 20;
constexpr int kDescPaddingBottom = 0;

// Scales step by 0.05 from the fit scale and so carry rounding error.
bool sameScale(double a, double b);

// The window's image size before the bars are added (its steps 1 and 2):
// the picture's size, shrunk into the available area less the bars when
// it does not fit, and at least the minimum image area.
QSize dialogImageSize(const QSize &pixmap, const QRect &available, int barsHeight);
// The scale at which a picture of sceneSize, turned by rotation degrees,
// fits into content; a small picture is never enlarged, and an empty one
// is shown at 1.0.
double fitScale(const QSize &content, const QSizeF &sceneSize, int rotation = 0);

// The next zoom step from scale: +1 enlarges, -1 shrinks. False when
// scale already lies beyond the limit the step moves towards.
bool zoomStep(double &scale, int direction);
void adjustZoomButtons(QPushButton *enlarge, QPushButton *shrink, double scale);
// The fitted/1:1 switch and its "isFit" look.
void adjustRestoreButton(QPushButton *restore, double scale, double fitScale);
bool restoreGoesToFit(const QPushButton *restore);
bool isZoomedIn(double scale, double fitScale);
// The quarter turns a rotate gesture of angle degrees ends in: 0, 90 or 270.
int snappedTurn(double angle);

// The picture shown while an image is missing: text in a dark box over the
// thumbnail, or over a black square without one.
ORVCOMMON_EXPORT QPixmap makeMask(const QPixmap &thumbnail, const QString &text);
// Percent of a transfer, 0 when its size is not known.
int transferPercent(qlonglong transferred, qlonglong total);
// A file id from a message that can safely name a file in the engine's
// folder: no separator, no "..", not absolute.
bool isPlainFileId(const QString &fileId);

// The description line's height for text under a picture of pixmapWidth.
int descriptionHeight(QTextEdit *desc, const QString &text, int pixmapWidth);
QString descriptionStyleSheet();

// Re-applies the style sheet after a dynamic property it reads changed.
void repolish(QWidget *widget);
// A button of the bars: fixed size, object name, tooltip, no focus.
QPushButton *barButton(QWidget *parent, const QSize &size, const char *objectName,
                       const char *tooltipId = nullptr, bool noFocus = true);
QString readStyleSheet(const QString &resource);

// The name under which a file named by the server is written here
// (FileNames::safeName), and "Untitled image.jpg" for a name that leaves
// nothing (empty, "." or "..").
QString bareFileName(const QString &serverName);
// The path-prefix text of every upload of a picture into the cloud disk.
extern const char kCloudUploadPrefix[];
// Sends a "CloudFileOperation" usage event: the fields every such event of
// the preview windows carries, with fields added; logLine, when given, is
// written after it with the file's name and id and the user's nickname.
void trackCloudFileOperation(const QString &operation, QVariantMap fields, const char *logLine,
                             const QString &fileName, quint64 fileId);
// Logs the reply of a recent-open record of fileId and asks the client to
// refresh its cloud-disk views, whatever the reply says.
void logRecentOpen(const QSharedPointer<ResponsePod> &reply, quint64 fileId);
// Opens the print window on image over window and runs it modally; the
// outcome goes to the "Print" usage event, and a missing printer to a box
// after the window has closed. running points at the print window while
// it runs (stopPrint reaches it so). The window is released once done.
void runPrint(QWidget *window, const QImage &image, quint64 fileId,
              QPointer<OrvPrintWidget> *running);
// "触屏" or "鼠标", as the usage events name the pointing device.
QString inputDeviceType();

// Two fingers moved the window by delta, or spread it by the factors:
// the new geometry, kept inside bounds.
QRect pannedGeometry(const QRect &current, const QPointF &delta, const QRect &bounds);
QRect pinchedGeometry(const QRect &current, qreal horizontalFactor, qreal verticalFactor,
                      const QSize &minimum, const QRect &bounds);

// Which paging buttons a pointer at pos over a view of viewRect shows:
// the left quarter shows previous, the right quarter next.
void showPagingButtonsFor(const QPoint &pos, const QRect &viewRect, QPushButton *previous,
                          QPushButton *next);

} // namespace PreviewWindow
