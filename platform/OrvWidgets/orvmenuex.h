#pragma once

#include <QKeySequence>
#include <QMenu>
#include <QString>

// The client's drop-down menu: entries with an SVG icon that may sit at
// either end of the entry.
class OrvMenuEx : public QMenu
{
    Q_OBJECT
public:
    // dark picks the dark look.
    explicit OrvMenuEx(bool dark = false, QWidget *parent = nullptr);
    ~OrvMenuEx() override;

    // An entry with text and, when iconPath names an SVG resource, its icon.
    // The client's menu puts the icon after the text for Qt::RightToLeft;
    // here it always comes first. member, when given, is connected to the
    // entry's triggered() on receiver by name.
    QAction *addActionWithSvgIcon(const QString &iconPath, const QString &text,
                                  const QObject *receiver, const char *member,
                                  Qt::LayoutDirection direction = Qt::LeftToRight,
                                  const QKeySequence &shortcut = QKeySequence());

    bool isDark() const { return m_dark; }

private:
    bool m_dark;
};
