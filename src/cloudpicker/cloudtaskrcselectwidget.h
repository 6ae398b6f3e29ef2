#pragma once

#include "cloudfileselecttabbasewidget.h"

// The picker of one homework task resource from the school's cloud disk.
class ORVCOMMON_EXPORT CloudTaskRcSelectWidget : public CloudFileSelectTabBaseWidget
{
    Q_OBJECT
public:
    explicit CloudTaskRcSelectWidget(qulonglong sid = 0, QWidget *parent = nullptr);
    ~CloudTaskRcSelectWidget() override;
};
