#pragma once

#include "cloudfileselecttabbasewidget.h"

// The picker of homework attachments: at most imgMax images, videoMax
// videos and otherMax other files. Page 0 lists the school's files, page 1
// the user's own; page 0 is shown.
class ORVCOMMON_EXPORT CloudTaskSelectFilesWidget : public CloudFileSelectTabBaseWidget
{
    Q_OBJECT
public:
    explicit CloudTaskSelectFilesWidget(qulonglong sid = 0, int imgMax = 10, int videoMax = 10,
                                        int otherMax = 10, QWidget *parent = nullptr);
    ~CloudTaskSelectFilesWidget() override;
};
