#pragma once

#include "cloudfolderselectbasewidget.h"

// The cloud folder picker of task resources: one cloud-disk folder page.
class ORVCOMMON_EXPORT CloudTaskSelectFolderWidget : public CloudFolderSelectBaseWidget
{
    Q_OBJECT
public:
    explicit CloudTaskSelectFolderWidget(QWidget *parent = nullptr);
    ~CloudTaskSelectFolderWidget() override;
};
