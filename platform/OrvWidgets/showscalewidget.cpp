/*
 * Clamps a scale to its limits and shows it as a rounded percentage: 0.756 becomes 76%. New limits
 * take effect at the next updateScale, which leaves the text as it is until then.
 */
#include "showscalewidget.h"

#include <QtMath>

ShowScaleWidget::ShowScaleWidget(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("showScaleWidget"));
    setAlignment(Qt::AlignCenter);
    setFixedSize(80, 40);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("QLabel#showScaleWidget{background-color: rgba(0,0,0,150);"
                                 "color: white; border-radius: 6px; font-size: 16px;}"));
    updateScale(m_scale);
}

void ShowScaleWidget::updateScale(double scale)
{
    m_scale = qBound(m_minScale, scale, m_maxScale);
    setText(QStringLiteral("%1%").arg(qRound(m_scale * 100)));
}
