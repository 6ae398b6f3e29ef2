#pragma once

#include "clouddiskbridge.h"

class QWidget;

// The bridge of an exam page next to a classroom (the client registers
// it): links and sub widgets to the classroom, image previews, reload key.
class ORVCOMMON_EXPORT ExamCloudWebBride : public CloudDiskBridge
{
    Q_OBJECT
public:
    ExamCloudWebBride(OrvWebView *view, WebSubWindowBridge::FromType fromType, QWidget *parent);
    ~ExamCloudWebBride() override;

public Q_SLOTS:
    void linkSync(QString jsonStr);
    void imgsView(QString data);
    void setReloadMainWidgetCbKey(QString cbkey);
    void openSubWidget(QString url, QString size);

Q_SIGNALS:
    void signalSetReloadMainWidgetCbKey(QString cbkey);
};
