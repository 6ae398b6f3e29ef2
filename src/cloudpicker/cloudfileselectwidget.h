#pragma once

#include "cloudfileselectbasewidget.h"

// The courseware file picker: one cloud-disk file page, 668 x 500, whose
// address ends in customQuery.
class ORVCOMMON_EXPORT CloudFileSelectWidget : public CloudFileSelectBaseWidget
{
    Q_OBJECT
public:
    explicit CloudFileSelectWidget(QWidget *parent = nullptr, QString customQuery = QString());
    ~CloudFileSelectWidget() override;
};
