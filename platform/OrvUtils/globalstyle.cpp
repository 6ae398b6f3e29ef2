/*
 * Gives widgets the client's shared look. styleSheet() turns a style name into sheet text and
 * applyCurrentStyle() appends that to the widget's own sheet; the other helpers set a font, a
 * minimum width or paint a background directly. The results live in the widgets, and a null widget
 * is ignored.
 */
#include "globalstyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVariant>
#include <QWidget>

#include <algorithm>

QString GlobalStyle::styleSheet(const QString &styleName)
{
    if (styleName == QLatin1String("QCheckBox_Normal")) {
        return QStringLiteral(
                "QCheckBox { spacing: 6px; }"
                "QCheckBox::indicator { width: 16px; height: 16px; }"
                "QCheckBox::indicator:unchecked { image: "
                "url(:/common/images/common/check_off.svg); }"
                "QCheckBox::indicator:checked { image: url(:/common/images/common/check_on.svg); }"
                "QCheckBox::indicator:disabled { image: "
                "url(:/common/images/common/check_disabled.svg); }");
    }
    if (styleName == QLatin1String("QPushButton_Primary")) {
        return QStringLiteral("QPushButton { background: #009265; color: #FFFFFF; border: none;"
                              " border-radius: 4px; }"
                              "QPushButton:disabled { background: #99D3C1; }");
    }
    if (styleName == QLatin1String("QScrollArea_TransBgAndNoneBorder"))
        return QStringLiteral("QScrollArea { background: transparent; border: none; }");
    if (styleName == QLatin1String("QWidget_NormalWhiteBg"))
        return QStringLiteral("QWidget { background-color: #FFFFFF; }");
    // applyCurrentStyle() takes the empty text as the sign to leave the widget's sheet alone.
    // Names are compared exactly, including case.
    return QString();
}

GlobalStyle *GlobalStyle::getInstance()
{
    static GlobalStyle style;
    return &style;
}

void GlobalStyle::applyCurrentStyle(QWidget *widget, const QString &styleName, bool repolish)
{
    applyCurrentStyle(widget, styleName);
    if (widget && repolish) {
        // Unpolish followed by polish makes the style evaluate the widget afresh, so rules that
        // depend on its properties take effect. This also happens when the style name is unknown.
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
    }
}

void GlobalStyle::applyWidgetPainter(QPainter *painter, QWidget *widget)
{
    if (!painter || !widget)
        return;
    // A widget that never had the property yields an invalid QVariant, which reads as false and
    // gives white.
    const bool dark = widget->property("dark").toBool();
    painter->fillRect(widget->rect(), dark ? QColor(0x2B, 0x2D, 0x31) : QColor(0xFF, 0xFF, 0xFF));
}

void GlobalStyle::applyCurrentStyle(QWidget *widget, const QString &styleName)
{
    if (!widget)
        return;
    const QString sheet = styleSheet(styleName);
    // Put last so that, between equally specific rules, the named style wins over the widget's
    // own. The existing sheet has to consist of whole rules, since bare declarations followed by a
    // rule do not parse.
    if (!sheet.isEmpty())
        widget->setStyleSheet(widget->styleSheet() + sheet);
}

void GlobalStyle::applyCurrentFontSize(QWidget *widget, int pixelSize, int weight)
{
    if (!widget)
        return;
    // Starts from the current font, so family and other traits survive.
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    widget->setFont(font);
}

void GlobalStyle::applyPushButtonAutoCalcSize(QPushButton *button, int padding)
{
    if (!button)
        return;
    // Measured with the button's present font and text, so set both first. A text 60 wide with
    // padding 32 asks for 92; a minimum of 100 would stay 100.
    const int textWidth = QFontMetrics(button->font()).horizontalAdvance(button->text());
    button->setMinimumWidth(std::max(button->minimumWidth(), textWidth + padding));
}
