/*
 * Keeps the capture selection in two process-wide variables, draws it and places the confirm box.
 * setRect is the way in for changes: it stores the rectangle, rebuilds the handle outlines that
 * hitTest and paint read, then updates the box. The box shows only when the stage is Selected and
 * no drag is in progress, so setHitResult hides it or brings it back. Positions are desktop
 * coordinates except the box's own, which are relative to the overlay.
 */
#include "capture/rubberband.h"

#include "capture/monitorscale.h"
#include "capture/screenshotwidget.h"
#include "hub/textbyid.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace ScreenShot {

namespace {

QRect g_rect;
int g_stage = RubberBand::Idle;

const QColor kGreen(26, 173, 25);

// The hit results of the handles, in the order of m_handles.
constexpr RubberBand::HitTestResult kHandleResults[8] = {
    RubberBand::Left,    RubberBand::Top,      RubberBand::Right,      RubberBand::Bottom,
    RubberBand::TopLeft, RubberBand::TopRight, RubberBand::BottomLeft, RubberBand::BottomRight,
};

// The order must match kHandleResults. right() and bottom() are the last pixels inside the
// rectangle: for one at 0, 0 of 100 by 50 the right handle sits at 99, 25.
QPoint handlePoint(const QRect &r, int index)
{
    switch (index) {
    case 0:
        return { r.left(), r.top() + r.height() / 2 };
    case 1:
        return { r.left() + r.width() / 2, r.top() };
    case 2:
        return { r.right(), r.top() + r.height() / 2 };
    case 3:
        return { r.left() + r.width() / 2, r.bottom() };
    case 4:
        return r.topLeft();
    case 5:
        return r.topRight();
    case 6:
        return r.bottomLeft();
    default:
        return r.bottomRight();
    }
}

QPushButton *confirmButton(QWidget *box, const char *tipId, const QString &styleSheet)
{
    auto *button = new QPushButton(box);
    button->setFixedSize(32, 32);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(textById(tipId));
    button->setStyleSheet(styleSheet);
    return button;
}

} // namespace

RubberBand::RubberBand(ScreenshotWidget *overlay)
    : m_confirmBox(new QWidget(overlay))
    , m_overlay(overlay)
{
    m_confirmBox->setFixedSize(87, 36);
    m_confirmBox->setStyleSheet(
            QStringLiteral("QWidget{border:none;border-radius:3px;background-color: #E8E8E8;}"));
    // clang-format off
    QPushButton *cancel = confirmButton(m_confirmBox, "ID_Cancel", QStringLiteral("QPushButton{background: transparent;image: url(:/common/images/common/sc_cancel.svg);border:none;margin:0px;}"));
    QPushButton *ok = confirmButton(m_confirmBox, "ID_OK", QStringLiteral("QPushButton{background: transparent;image: url(:/common/images/common/sc_ok.svg);border:none;margin:0px;}"));
    // clang-format on
    QObject::connect(cancel, &QPushButton::clicked, overlay, &ScreenshotWidget::cancel);
    // The buttons act on the overlay directly; this class never learns which one was clicked.
    QObject::connect(ok, &QPushButton::clicked, overlay, &ScreenshotWidget::ok);
    auto *layout = new QHBoxLayout(m_confirmBox);
    layout->setSpacing(8);
    layout->addWidget(cancel);
    layout->addWidget(ok);
    layout->setContentsMargins(7, 2, 2, 8);
    m_confirmBox->hide();
}

QRect RubberBand::rect()
{
    return g_rect;
}

void RubberBand::setRect(const QRect &rect)
{
    g_rect = rect;
    // The handles come from g_rect, so they are rebuilt after it is stored.
    updateHandles();
    updateConfirmBox();
}

int RubberBand::stage()
{
    return g_stage;
}

bool RubberBand::advanceStage(int stage)
{
    // The stage only climbs here; resetStage is the way back. Being static, this cannot touch the
    // confirm box, which follows at the next updateConfirmBox.
    if (g_stage >= stage)
        return false;
    g_stage = stage;
    return true;
}

void RubberBand::resetStage()
{
    g_stage = Idle;
}

bool RubberBand::acceptsPress() const
{
    // Past Idle there must be a rectangle to work on; with none, the press is turned down.
    return g_stage == Idle || g_rect.isValid();
}

RubberBand::HitTestResult RubberBand::hitTest(const QPoint &point) const
{
    // Corners before edges, so a small selection's corners stay reachable.
    static constexpr int order[8] = { 4, 5, 6, 7, 0, 1, 2, 3 };
    for (int index : order) {
        // Five more on each side makes the small handles easier to catch: at scale 1.0 the radius
        // is 2.5, so the zone reaches 7.5 from the handle's point. The comparisons below include
        // the borders.
        const QRectF zone = m_handles[index].controlPointRect().adjusted(-5, -5, 5, 5);
        const QPointF p(point);
        if (p.x() >= zone.left() && p.x() <= zone.right() && p.y() >= zone.top()
            && p.y() <= zone.bottom())
            return kHandleResults[index];
    }
    return g_rect.contains(point) ? Inside : None;
}

void RubberBand::setHitResult(HitTestResult result)
{
    m_hitResult = result;
    // The end of a drag (None) shows the box at the selection's new place, and a drag's start
    // hides it.
    updateConfirmBox();
}

RubberBand::HitTestResult RubberBand::hitResult() const
{
    return static_cast<HitTestResult>(m_hitResult);
}

void RubberBand::updateHandles()
{
    // The monitor at the top-left corner sets the size of all eight, also when the selection spans
    // two monitors. At scale 1.5 the radius is 3.75.
    const double radius = 2.5 * getMonitorScale(g_rect.topLeft());
    for (int i = 0; i < 8; ++i) {
        QPainterPath path;
        path.addEllipse(QPointF(handlePoint(g_rect, i)), radius, radius);
        m_handles[i] = path;
    }
}

void RubberBand::updateConfirmBox()
{
    if (g_stage != Selected || m_hitResult != None) {
        if (!m_confirmBox->isHidden())
            m_confirmBox->hide();
        return;
    }
    // Measured at the bottom right, where the box stands; this can be another monitor than the one
    // the handles are sized for.
    const double scale = getMonitorScale(g_rect.bottomRight());
    m_confirmBox->setFixedSize(int(87 * scale), int(36 * scale));
    const int side = int(32 * scale);
    QLayout *layout = m_confirmBox->layout();
    for (int i = 0; i < layout->count(); ++i) {
        if (auto *button = qobject_cast<QPushButton *>(layout->itemAt(i)->widget()))
            button->setFixedSize(side, side);
    }

    // The box goes under the selection, right edges aligned. With an 87 by 36 box, a selection
    // from x 10 that is 50 wide gives x = -27; on an overlay starting at 0 that is too far left,
    // so x becomes 10. With the overlay's bottom at 1079 and the selection's at 1060, y = 1065
    // leaves no room for 36, so the box moves inside, to 1019.
    const QRect overlay = m_overlay->geometry();
    const QSize box = m_confirmBox->size();
    int x = g_rect.left() + g_rect.width() - box.width();
    int y = g_rect.bottom() + 5;
    if (overlay.left() > x)
        x = g_rect.left();
    if (overlay.bottom() < y + box.height())
        y = g_rect.bottom() - box.height() - 5;
    // A child widget is placed relative to its parent: on a desktop that begins at x -1920, a box
    // at 413 goes to 2333.
    m_confirmBox->setGeometry(QRect(QPoint(x, y) - overlay.topLeft(), box));
    m_confirmBox->raise();
    m_confirmBox->show();
}

void RubberBand::paint(QPainter *painter, double scale) const
{
    QPen pen = painter->pen();
    pen.setWidthF(g_stage != Idle ? 1.0 : 1.5);
    pen.setColor(kGreen);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(g_rect);

    // The outlines are circles, but filling their bounding boxes draws the handles as squares.
    for (const QPainterPath &handle : m_handles)
        painter->fillRect(handle.boundingRect(), kGreen);

    pen.setColor(Qt::white);
    painter->setPen(pen);
    QFont font = painter->font();
    font.setPixelSize(int(14 * scale));
    painter->setFont(font);

    const QString text = QStringLiteral("%1 x %2").arg(g_rect.width()).arg(g_rect.height());
    const int labelHeight = int(28 * scale);
    // The label stands above the selection if it fits below y 0, else inside its top edge. At
    // scale 1.0 a top of 100 puts it at 72, and a top of 20 keeps it at 20.
    const int top = g_rect.top() - labelHeight >= 0 ? g_rect.top() - labelHeight : g_rect.top();
    painter->drawText(QRect(g_rect.left() + 2, top, 200, labelHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace ScreenShot
