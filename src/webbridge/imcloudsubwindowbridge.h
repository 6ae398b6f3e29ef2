#pragma once

#include "orvcommon_export.h"

#include "websubwindowbridge.h"

class WebSubWindow;

// "myCloudDiskWindow" inside sub windows of the IM cloud-disk page:
// previews in the sub window, and sub windows of its own.
class ORVCOMMON_EXPORT ImCloudSubWindowBridge : public WebSubWindowBridge
{
    Q_OBJECT
public:
    ImCloudSubWindowBridge(OrvWebView *view, QObject *parent);
    ~ImCloudSubWindowBridge() override;

public Q_SLOTS:
    void previewFile(QString fileId, QString uid, QString fileName);
    void viewFileList(QString files, int index);
    void imgsView(QString data);
    void openSubWindow(QString requestData, QString cbKey);
    void closeSubWindow(QString cbKey);

private:
    // The sub window that owns this bridge, or null.
    WebSubWindow *window() const;
};
