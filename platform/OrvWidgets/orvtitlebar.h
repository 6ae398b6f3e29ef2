#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// The title row of the client's frameless windows: the title on the left
// and the window buttons on the right, in a light or a dark look.
class OrvTitleBar : public QWidget
{
    Q_OBJECT
public:
    // IMPORTANT: callers pass these numbers, alone or or-ed together.
    enum Button {
        CloseButton = 0x1,
        MinimizeButton = 0x2,
    };

    OrvTitleBar(QWidget *parent, int height, int buttons, QSize iconSize, const QString &title,
                bool dark);
    ~OrvTitleBar() override;

    QString title() const;
    void setTitle(const QString &title);
    bool isDark() const { return m_dark; }

Q_SIGNALS:
    void signalCloseBtnClick();
    void signalMinBtnClick();

private:
    bool m_dark;
    QLabel *m_title;
};
