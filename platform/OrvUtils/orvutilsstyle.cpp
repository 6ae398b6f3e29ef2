/*
 * Makes the style drop and recompute a widget's look, then schedules a repaint; null is ignored.
 */
#include "orvutilsstyle.h"

#include <QStyle>
#include <QWidget>

namespace OrvUtils {

void repolish(QWidget *widget)
{
    if (!widget)
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace OrvUtils
