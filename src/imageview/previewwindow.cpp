/*
 * Supplies the calculations and small widget helpers behind an image preview: sizing, zooming,
 * gestures, placeholder pictures, printing and usage events. Nothing is remembered between calls;
 * scales, rectangles and buttons come from the caller, and results go back as return values or
 * into those widgets. For the picture, dialogImageSize gives the area, fitScale the scale that
 * fills it, and zoomStep moves that scale, after which the button helpers bring the bar into line.
 * The "isFit" property on the restore button is the one piece of state that helpers share:
 * adjustRestoreButton writes it and restoreGoesToFit reads it. runPrint differs from the rest in
 * that it blocks in a modal dialog until printing ends.
 */
#include "imageview/previewwindow_p.h"

#include "filenames/filenames_p.h"
#include "hub/imsignalobject.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"
#include "imageview/imageviewlogging_p.h"
#include "print/orvprintwidget.h"

#include "coreengine.h"
#include "orvcustomnormaldialog.h"
#include "orvtouch.h"
#include "orvtrack.h"
#include "orvutilsimage.h"
#include "responsepod.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QtMath>

#include <memory>

namespace PreviewWindow {

// The test is on the absolute difference, with Qt's tolerance of about 1e-12, so it absorbs
// rounding error but still tells neighbouring zoom steps apart.
bool sameScale(double a, double b)
{
    return qFuzzyIsNull(a - b);
}

// A 4000x3000 picture in a 1920x1040 area with bars of 96 is bounded by 1920x944 and becomes
// 1258x944. The minimum is applied last and per side, so the result need not keep the picture's
// proportions: a 100x100 picture gives 708x412.
QSize dialogImageSize(const QSize &pixmap, const QRect &available, int barsHeight)
{
    QSize size = pixmap;
    if (size.width() > available.width() || size.height() + barsHeight > available.height()) {
        size = pixmap.scaled(QSize(available.width(), available.height() - barsHeight),
                             Qt::KeepAspectRatio);
    }
    return QSize(qMax(size.width(), kMinContentWidth),
                 qMax(size.height(), kMinWindowHeight - barsHeight));
}

double fitScale(const QSize &content, const QSizeF &sceneSize, int rotation)
{
    QSizeF scene = sceneSize;
    // A quarter turn either way swaps the sides the picture occupies; 180 degrees leaves them as
    // they are.
    if (qAbs(rotation) % 180 == 90)
        scene.transpose();
    if (scene.width() <= 0 || scene.height() <= 0)
        return 1.0;
    // Capping each side at the scene's own size keeps both ratios at 1.0 or below. For content of
    // 1258x944 and a scene of 4000x3000 they are 0.3145 and about 0.3147, and the smaller one wins
    // so that both sides fit.
    const double w = qMin<double>(content.width(), scene.width());
    const double h = qMin<double>(content.height(), scene.height());
    return qMin(w / scene.width(), h / scene.height());
}

// Steps are clamped, so 1.98 enlarges to 2.0, and a step taken exactly at the limit returns true
// with the scale unchanged. On false, scale is left untouched.
bool zoomStep(double &scale, int direction)
{
    if (direction > 0) {
        if (scale > kMaxScale && !sameScale(scale, kMaxScale))
            return false;
        scale = qMin(scale + kScaleStep, kMaxScale);
    } else {
        // A huge picture can have a fit scale below kMinScale. Without this refusal, shrinking
        // from 0.03 would be clamped up to 0.05 and enlarge the picture instead.
        if (scale < kMinScale && !sameScale(scale, kMinScale))
            return false;
        scale = qMax(scale - kScaleStep, kMinScale);
    }
    return true;
}

void adjustZoomButtons(QPushButton *enlarge, QPushButton *shrink, double scale)
{
    // Repeated steps may land a hair below the limit, where a plain comparison would leave the
    // button enabled with nothing left to zoom.
    if (enlarge)
        enlarge->setEnabled(scale < kMaxScale && !sameScale(scale, kMaxScale));
    if (shrink)
        shrink->setEnabled(scale > kMinScale && !sameScale(scale, kMinScale));
}

void adjustRestoreButton(QPushButton *restore, double scale, double fitScale)
{
    if (!restore)
        return;
    // When the picture fits at 1:1 the two views are the same, so there is nothing to switch
    // between.
    if (sameScale(scale, 1.0) && sameScale(fitScale, 1.0)) {
        restore->setProperty("isFit", false);
        restore->setEnabled(false);
    } else {
        // "isFit" describes the next click, not the present view: it is true at 1:1, from where
        // the button leads back to the fitted scale.
        restore->setProperty("isFit", sameScale(scale, 1.0));
        restore->setEnabled(true);
    }
    repolish(restore);
}

bool restoreGoesToFit(const QPushButton *restore)
{
    return restore && restore->property("isFit").toBool();
}

bool isZoomedIn(double scale, double fitScale)
{
    return scale > fitScale && !sameScale(scale, fitScale);
}

int snappedTurn(double angle)
{
    // The remainder keeps the sign of the angle, so 40 gives 90 and -40 gives 270, while anything
    // between -30 and 30 springs back to 0.
    const int remainder = int(angle) % 90;
    if (remainder >= 30)
        return 90;
    if (remainder <= -30)
        return 270;
    return 0;
}

QPixmap makeMask(const QPixmap &thumbnail, const QString &text)
{
    const QSize size = thumbnail.isNull() ? QSize(100, 100) : thumbnail.size();
    QImage image(size, QImage::Format_RGB32);
    // RGB32 has no alpha channel, so the transparent fill comes out as black; it is the background
    // when there is no thumbnail.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!thumbnail.isNull())
        painter.drawPixmap(0, 0, thumbnail);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QSize textSize = QFontMetrics(font).size(Qt::TextSingleLine, text);
    const QSize boxSize(textSize.width() + 10, textSize.height() + 10);
    const QRect box(
            QPoint((size.width() - boxSize.width()) / 2, (size.height() - boxSize.height()) / 2),
            boxSize);
    // Half opacity applies to the box alone; it is reset before the text is drawn so that the
    // letters stay fully white.
    painter.setOpacity(0.5);
    painter.fillRect(box, Qt::black);
    painter.setOpacity(1.0);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap decodeFile(const QString &path, const QSize &bound)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QPixmap();
    return OrvUtils::loadFromData(file.readAll(), bound, true);
}

bool isRegularFile(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

int transferPercent(qlonglong transferred, qlonglong total)
{
    if (total <= 0)
        return 0;
    // Rounding down keeps 100 for a complete transfer: 999 of 1000 bytes is 99.9 and shows as 99.
    return int(std::floor(double(transferred) / double(total) * 100.0));
}

// The colon rules out drive letters and Qt resource paths. ".." is refused anywhere in the id, so
// "a..b" fails as well.
bool isPlainFileId(const QString &fileId)
{
    return !fileId.isEmpty() && !fileId.contains(QLatin1Char('/'))
            && !fileId.contains(QLatin1Char('\\')) && !fileId.contains(QLatin1String(".."))
            && !fileId.contains(QLatin1Char(':'));
}

// Also puts the text into desc, even when the result is 0 for an empty one. The text part is
// capped at 68, so with 8 of top padding and none below, the height never exceeds 76.
int descriptionHeight(QTextEdit *desc, const QString &text, int pixmapWidth)
{
    // A caption is the sender's text, shown as written.
    desc->setPlainText(text);
    if (desc->document()->isEmpty())
        return 0;
    int textHeight = qMin<int>(kDescMaxTextHeight, int(desc->document()->size().height()));
    if (textHeight < 1) {
        // Not laid out yet: measure the text on a scratch document.
        QTextDocument scratch;
        scratch.setDefaultFont(desc->font());
        scratch.setDocumentMargin(0);
        scratch.setPlainText(text);
        // Before a text width is set, the ideal width is that of the unwrapped text. Short text
        // keeps it; longer text wraps at the picture's width less the side paddings, for example
        // 460 for a picture of 500.
        const double natural = scratch.idealWidth();
        scratch.setTextWidth(
                qMin<double>(natural, pixmapWidth - kDescPaddingLeft - kDescPaddingRight));
        textHeight = qMin<int>(kDescMaxTextHeight, int(scratch.size().height()));
    }
    return textHeight + kDescPaddingTop + kDescPaddingBottom;
}

QString descriptionStyleSheet()
{
    // clang-format off
    return QStringLiteral("QTextEdit { padding-left:%1px; padding-top:%2px; padding-bottom:%3px; padding-right:%4px;}")
            // clang-format on
            .arg(kDescPaddingLeft)
            .arg(kDescPaddingTop)
            .arg(kDescPaddingBottom)
            .arg(kDescPaddingRight);
}

void repolish(QWidget *widget)
{
    // Style sheet selectors on a property are evaluated while polishing, so setting the property
    // alone would leave the old look.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

QPushButton *barButton(QWidget *parent, const QSize &size, const char *objectName,
                       const char *tooltipId, bool noFocus)
{
    auto *button = new QPushButton(parent);
    if (size.isValid())
        button->setFixedSize(size);
    button->setObjectName(QString::fromLatin1(objectName));
    if (tooltipId)
        button->setToolTip(textById(tooltipId));
    if (noFocus)
        button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QString readStyleSheet(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Moves the rectangle without resizing it. With bounds starting at 0, a left edge of 100 and a
// delta of -150 ends at 0 rather than -50.
QRect pannedGeometry(const QRect &current, const QPointF &delta, const QRect &bounds)
{
    QRect g = current.translated(delta.toPoint());
    if (g.left() < bounds.left())
        g.moveLeft(bounds.left());
    else if (g.right() > bounds.right())
        g.moveRight(bounds.right());
    if (g.top() < bounds.top())
        g.moveTop(bounds.top());
    else if (g.bottom() > bounds.bottom())
        g.moveBottom(bounds.bottom());
    return g;
}

QRect pinchedGeometry(const QRect &current, qreal horizontalFactor, qreal verticalFactor,
                      const QSize &minimum, const QRect &bounds)
{
    int w = int(current.width() * horizontalFactor);
    if (w < minimum.width())
        w = minimum.width();
    else if (w > bounds.width())
        w = bounds.width();
    int h = int(current.height() * verticalFactor);
    if (h < minimum.height())
        h = minimum.height();
    else if (h > bounds.height())
        h = bounds.height();
    QRect g(0, 0, w, h);
    g.moveCenter(current.center());
    // Setting one edge leaves the opposite one in place, so overhang is trimmed instead of
    // shifting the window. A window spanning 0 to 799, spread by 1.5 to 1200, covers -200 to 999
    // around its centre and is cut to 0 to 999.
    if (g.left() < bounds.left())
        g.setLeft(bounds.left());
    if (g.right() > bounds.right())
        g.setRight(bounds.right());
    if (g.top() < bounds.top())
        g.setTop(bounds.top());
    if (g.bottom() > bounds.bottom())
        g.setBottom(bounds.bottom());
    return g;
}

// pos must be in the same coordinates as viewRect. In a view 1000 wide starting at 0, x up to 249
// shows previous and x from 750 shows next; in between both are hidden.
void showPagingButtonsFor(const QPoint &pos, const QRect &viewRect, QPushButton *previous,
                          QPushButton *next)
{
    const int quarter = viewRect.width() / 4;
    previous->setVisible(viewRect.adjusted(0, 0, -3 * quarter, 0).contains(pos));
    next->setVisible(viewRect.adjusted(3 * quarter, 0, 0, 0).contains(pos));
}

// The extern declaration in the header gives this constant external linkage; without it, a const
// array at namespace scope would be local to this source file.
const char kCloudUploadPrefix[] = "00";

QString bareFileName(const QString &serverName)
{
    const QString name = FileNames::safeName(serverName);
    return name.isEmpty() ? textById("ID_Untitledimage") + QStringLiteral(".jpg") : name;
}

void logRecentOpen(const QSharedPointer<ResponsePod> &reply, quint64 fileId)
{
    // Success needs both a good reply and error number 1. A null reply takes the other branch and
    // is logged with -1.
    if (reply && reply->isOk() && reply->pareseErrorNo() == 1) {
        qCInfo(lcImageView) << "/api/user/addRecentOpen : sucess referenceID" << fileId;
    } else {
        qCInfo(lcImageView).noquote()
                << "/api/user/addRecentOpen : error" << (reply ? reply->pareseErrorNo() : -1)
                << "referenceID" << fileId << (reply ? reply->errorString : QString());
    }
    Q_EMIT ImSignalObject::instance()->signalRefreshCloudDisk();
}

void runPrint(QWidget *window, const QImage &image, quint64 fileId,
              QPointer<OrvPrintWidget> *running)
{
    QElapsedTimer timer;
    timer.start();
    const QPointer<OrvCustomNormalDialog> dialog
            = new OrvCustomNormalDialog(2, window, Qt::WindowFlags(), nullptr, false);
    auto *printWidget = new OrvPrintWidget(dialog);
    printWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (running)
        *running = printWidget;
    dialog->setTitleText(textById("ID_MessageBox_Hint"));
    dialog->setCenterWidget(printWidget, true);
    dialog->setSendCloseStatus(true);

    // Every outcome closes the dialog through reject(), so the result code cannot tell a failed
    // print from a cancelled one; this flag does. It is shared because the handler holds its own
    // copy of the pointer.
    const auto failed = std::make_shared<bool>(false);
    // The timer is copied with its start time, so the duration runs from the opening of runPrint
    // to the report, cut to whole seconds: 1999 ms is sent as 1.
    const auto report = [fileId, timer](bool success, const char *turn) {
        OrvTrack::instance()->track(
                QStringLiteral("Print"),
                { { QStringLiteral("file_id"), fileId },
                  { QStringLiteral("file_type"), QStringLiteral("图片") },
                  { QStringLiteral("print_sucess"), success },
                  { QStringLiteral("print_turn_type"), QString::fromUtf8(turn) },
                  { QStringLiteral("print_conversion_duration"),
                    qint64(timer.elapsed() / 1000) } });
    };
    const auto cancel = [report, printWidget, dialog] {
        report(false, "打印关闭");
        printWidget->stopPrintTimer();
        dialog->reject();
    };
    // The handlers are connected before startPrint so that signals from the running print find
    // them in place.
    QObject::connect(printWidget, &OrvPrintWidget::signalCancelPrint, dialog, cancel);
    QObject::connect(dialog, &OrvCustomNormalDialog::closeBtnClicked, dialog, cancel);
    QObject::connect(printWidget, &OrvPrintWidget::signalSucessPrint, dialog, [report, dialog] {
        report(true, "进入打印");
        dialog->reject();
    });
    QObject::connect(printWidget, &OrvPrintWidget::signalErrorPrint, dialog,
                     [report, dialog, failed] {
                         *failed = true;
                         report(false, "打印关闭");
                         dialog->reject();
                     });

    printWidget->startPrint(image);
    printWidget->startPrintTimer();
    // exec() runs a nested event loop in which these widgets may be deleted; the guarded pointers
    // then turn null and are tested afterwards.
    const QPointer<QWidget> owner(window);
    const QPointer<OrvPrintWidget> widget(printWidget);
    const int result = dialog->exec();
    // Each print gets a window of its own: nothing of this one, with its
    // thread and timers, stays behind, and nothing more comes from it.
    if (widget)
        widget->stopPrintTimer();
    if (dialog)
        dialog->deleteLater();
    if (running)
        *running = nullptr;
    if (!owner || result != QDialog::Rejected || !*failed)
        return;
    auto *box = ThemeMessageBox<1>::create(nullptr, textById("ID_MessageBox_Hint"),
                                           textById("ID_PrintDevice_Error"), OrvMessageBox::Ok,
                                           OrvMessageBox::Ok, {});
    if (QAbstractButton *ok = box->button(OrvMessageBox::Ok))
        ok->setText(textById("ID_Ok"));
    ThemeMessageBox<1>::connectAndOpen(box, window, [](OrvMessageBox::StandardButton) {});
}

QString inputDeviceType()
{
    return OrvTouch::instance()->deviceType() == 2 ? QStringLiteral("触屏")
                                                   : QStringLiteral("鼠标");
}

// fields is a copy, so the caller's map stays unchanged. The common keys are inserted last and
// replace entries of the same name.
void trackCloudFileOperation(const QString &operation, QVariantMap fields, const char *logLine,
                             const QString &fileName, quint64 fileId)
{
    const QString nickname = OrvEngine::CoreEngine::instance()->getNickname();
    fields.insert(QStringLiteral("operation_type"), operation);
    fields.insert(QStringLiteral("file_type"), QStringLiteral("图片"));
    fields.insert(QStringLiteral("file_id"), fileId);
    fields.insert(QStringLiteral("user_nickname"), nickname);
    fields.insert(QStringLiteral("operation_entrance"), QStringLiteral("文件预览"));
    OrvTrack *track = OrvTrack::instance();
    track->setCloudFileOpParams(fields);
    track->track(QStringLiteral("CloudFileOperation"), fields);
    if (logLine)
        qCInfo(lcImageView).noquote() << logLine << fileName << fileId << nickname;
}

} // namespace PreviewWindow
