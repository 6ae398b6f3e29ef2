/*
 * A push button that can carry its own icon and text labels. The constructor's flag decides the
 * form once: m_icon and m_text are either both created or both left null, and the other methods
 * test them to tell the forms apart. With labels, entering and leaving swap their style sheets
 * between the normal and the hover look.
 */
#include "orvreloadbutton.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
const char IconStyle[] = "border:none;image:url(:/clouddisk/images/reload.svg)";
const char IconHoverStyle[] = "border:none;image:url(:/clouddisk/images/reload_hover.svg)";
const char TextStyle[] = "font-size:12px;border:none;color:#C3C3C3;";
const char TextHoverStyle[] = "font-size:12px;border:none;color:#FFFFFF;";
} // namespace

OrvReloadButton::OrvReloadButton(bool withIconAndText, QWidget *parent)
    : QPushButton(parent)
{
    if (!withIconAndText)
        return;
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignVCenter);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(14, 14);
    m_icon->setStyleSheet(QLatin1String(IconStyle));
    // Mouse events over the label go to the button beneath, so a press on the icon counts as a
    // press on the button; the text label needs the same.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text = new QLabel(this);
    m_text->setFixedHeight(14);
    m_text->setStyleSheet(QLatin1String(TextStyle));
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_icon);
    // Layout spacing is 0, so this is the whole gap: 14 pixels of icon, 2 of space, then the text.
    layout->addSpacing(2);
    layout->addWidget(m_text);
    QPushButton::setStyleSheet(QStringLiteral("border:none;"));
}

OrvReloadButton::~OrvReloadButton() = default;

void OrvReloadButton::setText(const QString &text)
{
    if (m_text)
        m_text->setText(text);
}

void OrvReloadButton::setTextVisible(bool visible)
{
    if (m_text)
        m_text->setVisible(visible);
}

void OrvReloadButton::setIconVisible(bool visible)
{
    if (m_icon)
        m_icon->setVisible(visible);
}

void OrvReloadButton::enterEvent(QEvent *event)
{
    // Testing m_icon is enough for both labels, since the constructor makes them together.
    if (m_icon) {
        m_icon->setStyleSheet(QLatin1String(IconHoverStyle));
        m_text->setStyleSheet(QLatin1String(TextHoverStyle));
    }
    QPushButton::enterEvent(event);
}

void OrvReloadButton::leaveEvent(QEvent *event)
{
    if (m_icon) {
        m_icon->setStyleSheet(QLatin1String(IconStyle));
        m_text->setStyleSheet(QLatin1String(TextStyle));
    }
    QPushButton::leaveEvent(event);
}

void OrvReloadButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
}
