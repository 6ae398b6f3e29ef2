/*
 * Turns a press of any mouse button into clicked().
 */
#include "classjoin/qrcodelabel.h"

QRCodeLabel::QRCodeLabel(QWidget *parent)
    : QLabel(parent)
{ }

QRCodeLabel::~QRCodeLabel() = default;

void QRCodeLabel::mousePressEvent(QMouseEvent *)
{
    Q_EMIT clicked();
}
