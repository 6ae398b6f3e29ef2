#pragma once

#include <QWidget>

class QLabel;

// The client's error page: a warning sign above one line of hint.
class ErrorWidget : public QWidget
{
    Q_OBJECT
public:
    // Dark draws light text for a dark page, light the reverse.
    enum Theme {
        DarkTheme = 0,
        LightTheme = 1,
    };
    Q_ENUM(Theme)

    explicit ErrorWidget(QWidget *parent = nullptr);
    ~ErrorWidget() override;

    void setTheme(Theme theme);
    Theme theme() const { return m_theme; }
    void setErrorHint(const QString &hint);
    QString errorHint() const;

private:
    Theme m_theme = DarkTheme;
    QLabel *m_sign;
    QLabel *m_hint;
};
