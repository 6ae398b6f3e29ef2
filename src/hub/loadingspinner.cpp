/*
 * Builds a spinner and gives it fixed sizes and opacity; nothing here starts it, so callers do.
 */
#include "hub/loadingspinner_p.h"

#include "waitingspinnerwidget.h"

WaitingSpinnerWidget *createLoadingSpinner(QWidget *parent)
{
    auto *spinner = new WaitingSpinnerWidget(parent, true, true);
    spinner->setInnerRadius(4);
    spinner->setLineLength(15);
    spinner->setLineWidth(6);
    spinner->setBorderRaius(4.0);
    spinner->setOpacity(0.5);
    return spinner;
}
