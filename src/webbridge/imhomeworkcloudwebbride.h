#pragma once

#include "imcloudwebbridge.h"

// "myHomework" of the messaging and launcher cloud-disk page: homework
// sub widgets and the page's reload key go to the cloud-disk window.
class ORVCOMMON_EXPORT ImHomeworkCloudWebBride : public ImCloudWebBridge
{
    Q_OBJECT
public:
    ImHomeworkCloudWebBride(OrvWebView *view, QObject *parent,
                            WebSubWindowBridge::FromType fromType);
    ~ImHomeworkCloudWebBride() override;

public Q_SLOTS:
    void openSubWidget(QString url, QString size);
    void setReloadMainWidgetCbKey(QString cbkey);

Q_SIGNALS:
    void signalOpenSubWidget(QString url, QString size);
    void signalSetReloadMainWidgetCbKey(QString cbkey);
    void sigOpenHomeworkByLauncher(QString url);

private:
    WebSubWindowBridge::FromType m_fromType;
};
