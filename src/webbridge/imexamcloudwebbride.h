#pragma once

#include "imcloudwebbridge.h"

// "myExam" of the cloud-disk pages and of exam sub windows: exam sub
// widgets, data downloads, paper exports and the page's reload key go to
// the window that connected them.
class ORVCOMMON_EXPORT ImExamCloudWebBride : public ImCloudWebBridge
{
    Q_OBJECT
public:
    ImExamCloudWebBride(OrvWebView *view, QObject *parent, WebSubWindowBridge::FromType fromType);
    ~ImExamCloudWebBride() override;

public Q_SLOTS:
    void dataDownload(QString url);
    void exportFiles(QString jsonStr);
    bool userIdentityHasTeacher();
    void openSubWidget(QString url, QString size);
    void setReloadMainWidgetCbKey(QString cbkey);

public:
    // No slot of its own (see ImCloudWebBridge).
    void imgsView(QString data) override;

Q_SIGNALS:
    void signalOpenSubWidget(QString url, QString size);
    void signalSetReloadMainWidgetCbKey(QString cbkey);
    void signalDataDownload(QString url);
    void signalExportFiles(QString jsonStr);
    void sigOpenExamByLauncher(QString url);

private:
    WebSubWindowBridge::FromType m_fromType;
};
