/*
 * A themed row of a speaker sign and a slider, where the slider's value is the one record of the
 * volume. Drags and setVolume both end in the slider's valueChanged, which redraws the sign and
 * then emits volumeChanged. setTheme rebuilds both style sheets and redraws the sign as well.
 */
#include "volumebutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

VolumeButton::VolumeButton(QWidget *parent)
    : QWidget(parent)
    , m_sign(new QLabel(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    m_sign->setObjectName(QStringLiteral("volumeSign"));
    m_slider->setObjectName(QStringLiteral("volumeSlider"));
    m_slider->setRange(0, 100);
    // Set before the connect below, so the starting value emits no volumeChanged; setTheme at the
    // end draws the first sign.
    m_slider->setValue(80);
    m_slider->setMinimumWidth(50);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_sign);
    layout->addWidget(m_slider, 1);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        updateSign();
        Q_EMIT volumeChanged(value);
    });
    setTheme(DarkTheme);
}

VolumeButton::~VolumeButton() = default;

void VolumeButton::setTheme(Theme theme)
{
    m_theme = theme;
    const QString ink = theme == DarkTheme ? QStringLiteral("#B0B0B0") : QStringLiteral("#5A5A5A");
    m_sign->setStyleSheet(QStringLiteral("QLabel{color:%1;font-size:12px;}").arg(ink));
    m_slider->setStyleSheet(
            QStringLiteral("QSlider::groove:horizontal{height:2px;background:%1;}"
                           "QSlider::sub-page:horizontal{background:#009265;}"
                           "QSlider::handle:horizontal{width:8px;margin:-3px 0;border-radius:4px;"
                           "background:#009265;}")
                    .arg(theme == DarkTheme ? QStringLiteral("#4DFFFFFF")
                                            : QStringLiteral("#D0D0D0")));
    updateSign();
}

int VolumeButton::volume() const
{
    return m_slider->value();
}

void VolumeButton::setVolume(int volume)
{
    // QSlider clamps to its range, so 130 becomes 100, and an unchanged value emits nothing.
    m_slider->setValue(volume);
}

void VolumeButton::updateSign()
{
    // A speaker with as many waves as the volume reaches.
    const int value = m_slider->value();
    // 0 gives the cross, 1 to 49 one wave, 50 to 100 two.
    m_sign->setText(value == 0           ? QStringLiteral("\u2715")
                            : value < 50 ? QStringLiteral("\u25C2)")
                                         : QStringLiteral("\u25C2))"));
}
