#pragma once

#include <QWidget>

class QLabel;
class QSlider;

// The client's volume control: a speaker sign and a short slider of 0 to
// 100 percent.
class VolumeButton : public QWidget
{
    Q_OBJECT
public:
    // Dark draws light marks for a dark bar, light the reverse.
    enum Theme {
        DarkTheme = 0,
        LightTheme = 1,
    };
    Q_ENUM(Theme)

    explicit VolumeButton(QWidget *parent = nullptr);
    ~VolumeButton() override;

    void setTheme(Theme theme);
    Theme theme() const { return m_theme; }
    // Percent; 80 at first.
    int volume() const;
    void setVolume(int volume);

Q_SIGNALS:
    void volumeChanged(int volume);

private:
    void updateSign();

    Theme m_theme = DarkTheme;
    QLabel *m_sign;
    QSlider *m_slider;
};
