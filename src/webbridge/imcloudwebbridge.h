#pragma once

#include "exambasebridge.h"

// "myCloudDiskWindow" of the messaging and launcher cloud-disk page: file
// actions go to the cloud-disk window as signals, previews and documents
// to the courseware manager, and exam pages open in sub windows that can
// export papers.
class ORVCOMMON_EXPORT ImCloudWebBridge : public ExamBaseBridge
{
    Q_OBJECT
public:
    ImCloudWebBridge(OrvWebView *view, QObject *parent);
    ~ImCloudWebBridge() override;

public Q_SLOTS:
    void downloadFile(QString fileId, QString sourceUrl, QString fileName, QString iconBase64Data);
    void shareFile(QString data);
    void previewFile(QString fileId, QString uid, QString fileName);
    void viewFileList(QString files, int index);
    void webShare(QString jsonStr);
    void openResourceCenterFolder(QString jsonStr);
    virtual void imgsView(QString data);
    void buildKsb();
    void shareYdoc(QString fileId);

public:
    // Overrides of page slots are no slots of their own: a page calls by
    // name, and the one slot of that name runs the override.
    void openSubWindow(QString requestData, QString cbKey) override;
    void closeSubWindow(QString cbKey) override;

Q_SIGNALS:
    void signalDownloadFile(QString fileId, QString sourceUrl, QString fileName,
                            QString iconBase64Data);
    void signalShareFile(QString data);
    void signalWebShare(QString jsonStr);
    void signalOpenResourceCenterFolder(QString jsonStr);
};
