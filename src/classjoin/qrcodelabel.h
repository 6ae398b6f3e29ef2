#pragma once

#include "orvcommon_export.h"

#include <QLabel>

// The label that holds a QR code; a press on it asks for the code
// enlarged.
class ORVCOMMON_EXPORT QRCodeLabel : public QLabel
{
    Q_OBJECT
public:
    explicit QRCodeLabel(QWidget *parent = nullptr);
    ~QRCodeLabel() override;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
