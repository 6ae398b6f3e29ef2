/*
 * Hands the parent to QWidget; the ViewPartialBase part is default-constructed.
 */
#include "viewbase.h"

ViewBase::ViewBase(QWidget *parent)
    : QWidget(parent)
{ }

ViewBase::~ViewBase() = default;
