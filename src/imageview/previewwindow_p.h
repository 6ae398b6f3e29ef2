#pragma once

#include "orvcommon_export.h"

#include "canvas/imagepreviewmenu.h"
#include "hub/textbyid.h"

#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QSharedPointer>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QTextEdit>
#include <QVariantMap>
#include <QWidget>

class OrvPrintWidget;
struct ResponsePod;
class QGraphicsView;

// What the two image preview windows share: their fixed geometry, the
// rules of fitting, zooming and turning the picture, the mask picture and
// the building blocks of their bars. Each window keeps its own state and
// calls these where its rules are the same as the other's; the steps that
// work on that state are in Rules at the end.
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
// The picture in the file at path, no larger than bound (when valid); null
// when the file cannot be read or decoded.
QPixmap decodeFile(const QString &path, const QSize &bound);
// Whether path names a file to hand on: a folder, or nothing, is not one.
bool isRegularFile(const QString &path);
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
// A button of the bars: object name, tooltip, no focus, and a fixed size
// unless size is invalid (the button then sizes itself to its text).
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

// What a window may do with what it shows. A mask stands in for a picture
// that is not there yet: nothing is saved, shared, saved to the cloud disk,
// edited or printed from it. A share that only asks the client to share a
// cloud file is no share of the picture; the window's sharesPicture tells.
enum class Action { Save, Share, SaveToCloud, Edit, Print };

// The rules the two preview windows follow alike, written once over either
// window's own members, which both name alike. Each window keeps what its
// own rules make differ (engines, decoding bounds, ids, window size) and
// calls these for the rest; both make this a friend.
struct Rules
{
    // A new load replaces the whole state an earlier load or page left:
    // the list, the index, the description, the picture's usability.
    template<typename W>
    static void openLoad(W &w, int loadType, bool withDescription)
    {
        clearContent(w, loadType, withDescription);
        w.m_currentIndex = -1;
    }
    // openLoad without the index, for a picture the host places itself.
    template<typename W>
    static void clearContent(W &w, int loadType, bool withDescription)
    {
        w.m_loadType = loadType;
        w.resetParam();
        w.m_pathList.clear();
        w.m_nameList.clear();
        // Transfers of messages shown before must not reach what is shown now.
        w.m_msgList.clear();
        w.m_fitWindowOnDownload = false;
        w.m_textDesc->clear();
        showDescription(w, withDescription);
        w.m_btnPrevious->hide();
        w.m_btnNext->hide();
        beginPicture(w);
    }
    // Every picture starts as the real one; showing a mask says otherwise.
    template<typename W>
    static void beginPicture(W &w)
    {
        w.m_operable = true;
        w.m_thumbPixmap = QPixmap();
    }
    template<typename W>
    static void closeLoad(W &w)
    {
        w.adjustDialogSize();
        w.adjustPrevNextButton();
        w.adjustImage();
        w.adjustImageView();
        w.adjustRestoreButton();
        w.adjustImageViewDragState();
    }

    // Paging to another picture of the same list.
    template<typename W>
    static void beginPage(W &w)
    {
        w.m_fitWindowOnDownload = false;
        beginPicture(w);
    }
    template<typename W>
    static void pageShown(W &w)
    {
        w.updateDesc();
        w.resetParam();
        w.adjustImage();
        w.adjustImageView();
        w.adjustRestoreButton();
        w.adjustPrevNextButton();
        w.adjustZoomButton();
        w.adjustImageViewDragState();
    }

    // The description line takes room only while it is shown.
    template<typename W>
    static void showDescription(W &w, bool shown)
    {
        if (!shown)
            w.m_textDesc->setFixedHeight(0);
        w.m_textDesc->setVisible(shown);
    }
    // Only the (path, description) pair load, of type pairLoadType, has
    // descriptions.
    template<typename W>
    static void updateDesc(W &w, int pairLoadType)
    {
        if (w.m_loadType != pairLoadType) {
            showDescription(w, false);
            return;
        }
        w.m_textDesc->setFixedHeight(descriptionHeight(
                w.m_textDesc, w.m_nameList.value(w.m_currentIndex), w.m_pixmap.width()));
    }
    // The heights of the bars and the description together.
    template<typename W>
    static int barsHeight(const W &w)
    {
        return w.m_titleBar->minimumHeight() + w.m_footBar->minimumHeight()
                + w.m_textDesc->minimumHeight();
    }
    // area less the bars and the description: where the picture is.
    template<typename W>
    static QRect imageArea(const W &w, const QRect &area)
    {
        return area.adjusted(0, w.m_titleBar->minimumHeight(), 0,
                             -(w.m_footBar->minimumHeight() + w.m_textDesc->minimumHeight()));
    }
    // The paging buttons float beside the picture, the chat window's edit
    // button at the foot bar's right end.
    template<typename W>
    static void placeFloatingButtons(W &w)
    {
        w.m_btnPrevious->move(20, (w.height() - w.m_btnPrevious->height()) / 2);
        w.m_btnNext->move(w.width() - w.m_btnNext->width() - 20,
                          (w.height() - w.m_btnNext->height()) / 2);
        w.m_btnPrevious->raise();
        w.m_btnNext->raise();
        if (w.m_pBtnEdit) {
            w.m_pBtnEdit->move(w.m_footBar->width() - w.m_pBtnEdit->width() - 16,
                               (w.m_footBar->height() - w.m_pBtnEdit->height()) / 2);
        }
    }

    template<typename W>
    static bool refuses(const W &w, Action action)
    {
        if (w.m_operable)
            return false;
        return action != Action::Share || w.sharesPicture();
    }
    // The menu entries of the actions that refuses turns down.
    template<typename W>
    static ImagePreviewMenu::MenuEntries withheldEntries(const W &w)
    {
        ImagePreviewMenu::MenuEntries withheld;
        if (refuses(w, Action::Save))
            withheld |= ImagePreviewMenu::SaveAsEntry;
        if (refuses(w, Action::Share))
            withheld |= ImagePreviewMenu::TransmitEntry;
        if (refuses(w, Action::SaveToCloud))
            withheld |= ImagePreviewMenu::SaveToCloudEntry;
        if (refuses(w, Action::Edit))
            withheld |= ImagePreviewMenu::EditEntry;
        return withheld;
    }

    // Zoom by one step (+1 enlarges), refused on a mask.
    template<typename W>
    static void zoom(W &w, int direction)
    {
        double scale = w.m_scale;
        if (!w.m_operable || !zoomStep(scale, direction))
            return;
        w.resetTransform();
        w.m_scale = scale;
        w.applyScale();
        Q_EMIT w.scaleChanged(w.m_scale);
        w.adjustZoomButton();
        w.adjustRestoreButton();
        w.adjustImageViewDragState();
        w.startTimer();
    }
    // The restore button's switch between the fitted and the 1:1 view.
    template<typename W>
    static void restore(W &w)
    {
        w.m_scale = restoreGoesToFit(w.m_btnRestore) ? w.m_fitScale : 1.0;
        showScale(w);
    }
    template<typename W>
    static void returnToFitScale(W &w)
    {
        w.m_scale = w.m_fitScale;
        showScale(w);
    }

    // Download progress of the shown image, drawn while it is missing.
    template<typename W>
    static void showProgress(W &w, qlonglong transferred, qlonglong total)
    {
        if (w.m_operable)
            return;
        w.makeMask(QStringLiteral("%1%").arg(transferPercent(transferred, total)));
        w.adjustImage();
    }
    // The shown image's download finished and gave decoded: shown as a
    // load shows a picture, with the buttons that go with its fit.
    template<typename W>
    static void downloadFinished(W &w, const QPixmap &decoded)
    {
        if (decoded.isNull()) {
            // Still no picture: nothing to zoom, save or share, and no
            // second attempt that would fail the same way.
            downloadFailed(w);
            return;
        }
        w.m_pixmap = decoded;
        const bool fitWindow = w.m_fitWindowOnDownload && w.isVisible();
        if (fitWindow)
            w.adjustDialogSize();
        w.m_operable = true;
        w.resetParam();
        w.adjustImage();
        w.adjustImageView();
        w.adjustRestoreButton();
        w.adjustZoomButton();
        w.adjustImageViewDragState();
        if (fitWindow) {
            QRect frame = w.geometry();
            frame.moveCenter(w.availableGeometry().center());
            w.move(frame.topLeft());
            w.showNormal();
        }
    }
    template<typename W>
    static void downloadFailed(W &w)
    {
        w.m_operable = false;
        w.makeMask(textById("ID_downloadfailed"));
        w.adjustImage();
    }

private:
    template<typename W>
    static void showScale(W &w)
    {
        w.resetTransform();
        w.applyScale();
        Q_EMIT w.scaleChanged(w.m_scale);
        w.startTimer();
        w.adjustRestoreButton();
        w.adjustZoomButton();
        w.adjustImageViewDragState();
    }
};

} // namespace PreviewWindow
