#pragma once

#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSize;
class QWidget;

// Pieces the class-join tabs and panel build alike.
namespace ClassJoinWidgets {

// The card's name line and its institution line, in both tabs.
// clang-format off
constexpr char NameStyle[] = "QLabel{background:transparent; border:none; font-size: 16px; color: #000000; font-weight:500;}";
constexpr char InstitutionStyle[] = "QLabel{background:transparent; border:none; font-size: 12px; color: #999999}; font-weight:400;";
// clang-format on

// A horizontal box without spacing or margins that centres widget.
QHBoxLayout *centredRow(QWidget *widget);
// The invitation card's picture, stretched over size, as card's window
// brush (drawn at the card's pixel ratio when high-DPI scaling is on).
void fillCardBackground(QWidget *card, const QSize &size);
// The thin line above a tab's buttons.
QWidget *separatorLine();
// The grey notice texts of a class that is not open for joining.
QLabel *notOpenLabel(const char *textId, QWidget *parent);
// The green "go to settings" link-button of those notices.
QPushButton *goToSetButton(QWidget *parent);

} // namespace ClassJoinWidgets
