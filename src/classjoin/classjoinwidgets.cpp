/*
 * Builds small widgets and layouts with fixed looks, and paints a picture behind a card. The
 * functions keep no state and connect no signals, so callers wire up the button themselves.
 */
#include "classjoin/classjoinwidgets_p.h"

#include "hub/textbyid.h"

#include "orvutilsui.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <cmath>

namespace ClassJoinWidgets {

QHBoxLayout *centredRow(QWidget *widget)
{
    // The row has no parent yet; it must be added to another layout, which then takes it over.
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    row->setAlignment(Qt::AlignCenter);
    row->addWidget(widget);
    return row;
}

void fillCardBackground(QWidget *card, const QSize &size)
{
    const QPixmap picture(QStringLiteral(":/common/images/common/qrcode_background.png"));
    QPixmap scaled;
    if (QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling)) {
        const qreal ratio = card->devicePixelRatioF();
        // The picture is scaled to device pixels and then tagged with the ratio, so it still
        // covers the logical size: 300x200 at ratio 1.5 becomes 450x300 pixels, drawn over
        // 300x200. Without the tag it would be drawn too large.
        scaled = picture.scaled(QSize(int(std::lround(size.width() * ratio)),
                                      int(std::lround(size.height() * ratio))),
                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
    } else {
        scaled = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Without auto-fill a plain child widget does not paint its Window brush.
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setBrush(QPalette::Window, QBrush(scaled));
    card->setPalette(palette);
}

QWidget *separatorLine()
{
    // Created without a parent; the layout it is added to gives it one.
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("IM_SpliteLine"));
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

QLabel *notOpenLabel(const char *textId, QWidget *parent)
{
    auto *label = new QLabel(textById(textId), parent);
    label->setStyleSheet(QStringLiteral("color:#808080;font-size:12px;font-weight:400;"));
    return label;
}

QPushButton *goToSetButton(QWidget *parent)
{
    auto *button = new QPushButton(textById("ID_clusterjoin_GoToSet"), parent);
    button->setObjectName(QStringLiteral("goToSetButton"));
    button->setFixedSize(100, 21);
    button->setStyleSheet(
            QStringLiteral("QPushButton{border:0px;color:#009265;font-size:14px;font-weight:500}"));
    OrvUtils::styleBold(button);
    return button;
}

} // namespace ClassJoinWidgets
