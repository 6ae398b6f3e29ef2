#pragma once

#include "clouddiskbridge.h"

class QWidget;

// The bridge of a homework page next to a classroom (the client registers
// it): homework pages and sub widgets to the classroom, reload key.
class ORVCOMMON_EXPORT HomeworkCloudWebBride : public CloudDiskBridge
{
    Q_OBJECT
public:
    HomeworkCloudWebBride(OrvWebView *view, WebSubWindowBridge::FromType fromType, QWidget *parent);
    ~HomeworkCloudWebBride() override;

public Q_SLOTS:
    void openHomework(QString url);
    void setReloadMainWidgetCbKey(QString cbkey);
    void openSubWidget(QString url, QString size);

Q_SIGNALS:
    void signalSetReloadMainWidgetCbKey(QString cbkey);
};
