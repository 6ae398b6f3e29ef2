/*
 * Removes the frame from a list widget and leaves its other settings at Qt's defaults.
 */
#include "orvlistwidget.h"

OrvListWidget::OrvListWidget(QWidget *parent)
    : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
}

OrvListWidget::~OrvListWidget() = default;
