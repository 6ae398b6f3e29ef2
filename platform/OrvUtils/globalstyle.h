#pragma once

#include <QFont>
#include <QString>

class QPainter;
class QPushButton;
class QWidget;

// The client's shared look: named style sheets, font sizes and button
// sizes applied the same way everywhere.
class GlobalStyle
{
public:
    // The client reaches its style through one object; every member is
    // static here, so the object only stands for the client's.
    static GlobalStyle *getInstance();

    // Applies the style sheet of a named style ("QCheckBox_Normal" ...) on
    // top of the widget's own; an unknown name changes nothing.
    static void applyCurrentStyle(QWidget *widget, const QString &styleName);
    // repolish: restyle the widget at once rather than when it is next
    // shown.
    static void applyCurrentStyle(QWidget *widget, const QString &styleName, bool repolish);
    // Paints the background of a widget that draws its own: the panel
    // colour, or the dark one when the widget's "dark" property is set.
    static void applyWidgetPainter(QPainter *painter, QWidget *widget);
    // The widget's font at pixelSize and weight.
    static void applyCurrentFontSize(QWidget *widget, int pixelSize, int weight = QFont::Normal);
    // Widens the button to its text plus padding, never below its minimum
    // width.
    static void applyPushButtonAutoCalcSize(QPushButton *button, int padding = 32);
    // The style sheet of a named style; empty for an unknown one.
    static QString styleSheet(const QString &styleName);
};
