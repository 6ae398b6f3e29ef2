/*
 * Holds one replaceable content widget in a layout that fills the panel, with an optional drop
 * shadow.
 */
#include "orvclustomnormalwidget.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

OrvClustomNormalWidget::OrvClustomNormalWidget(QWidget *parent, bool shadow)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_shadow(shadow)
{
    // With a shadow, 8 pixels stay free on each side of the content to give it room.
    m_layout->setContentsMargins(shadow ? 8 : 0, shadow ? 8 : 0, shadow ? 8 : 0, shadow ? 8 : 0);
    m_layout->setSpacing(0);
    if (shadow) {
        auto *effect = new QGraphicsDropShadowEffect(this);
        effect->setBlurRadius(16);
        effect->setOffset(0, 2);
        effect->setColor(QColor(0, 0, 0, 60));
        setGraphicsEffect(effect);
    }
}

OrvClustomNormalWidget::~OrvClustomNormalWidget() = default;

void OrvClustomNormalWidget::setCenterWidget(QWidget *widget)
{
    // The replaced content is deleted only once control is back in the event loop, so one of its
    // own slots may make the swap. Passing the current widget again keeps it.
    if (m_center && m_center != widget)
        m_center->deleteLater();
    m_center = widget;
    if (widget)
        m_layout->addWidget(widget);
}
