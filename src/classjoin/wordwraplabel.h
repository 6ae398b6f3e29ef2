#pragma once

#include "orvcommon_export.h"

#include <QLabel>

// The grey hint at the bottom of an invitation's info box: its text
// wrapped at word boundaries inside the box's width.
class ORVCOMMON_EXPORT WordWrapLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WordWrapLabel(const QString &text, QWidget *parent = nullptr,
                           Qt::WindowFlags flags = Qt::WindowFlags());
    ~WordWrapLabel() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
