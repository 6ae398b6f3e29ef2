#pragma once

#include "clouddiskbridge.h"

// "cloudDisk" of the cloud-disk page in a classroom: images shown in the
// classroom, and what the page needs to know of the lesson and classroom.
class ORVCOMMON_EXPORT ClassroomCloudDiskBridge : public CloudDiskBridge
{
    Q_OBJECT
public:
    ClassroomCloudDiskBridge(OrvWebView *view, WebSubWindowBridge::FromType fromType,
                             QObject *parent);
    ~ClassroomCloudDiskBridge() override;

public Q_SLOTS:
    void showImages(const QString &fileInfos, int currentIndex);
    QString lessonInfo();
    QString classroomInfo();

Q_SIGNALS:
    // {"fileId", "fileName", "viewSrc"}
    void imageShowRequested(QString imageData);

private:
    void showImage(const QString &fileId, const QString &fileName, const QString &path);
    void showFailure(int networkError, int errorNo);
};
