/*
 * Hands the parent to QLabel and adds no behaviour of its own.
 */
#include "svglabel.h"

SvgLabel::SvgLabel(QWidget *parent)
    : QLabel(parent)
{ }

SvgLabel::~SvgLabel() = default;
