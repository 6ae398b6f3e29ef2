#pragma once

#include "cosuploadpathprefixpod.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class QNetworkReply;

// Uploads local files into folders of the user's cloud disk. The client's
// widget lists the uploads in a window of their own; here they run unseen,
// a failure is shown in a message box over the parent and each success is
// announced with saveToCloudDiskSucess. Each upload is a POST of the
// file's bytes to "/cloudspace/api/user/uploadFile" under the server's
// base address, its options in the query.
class SaveToCloudDiskWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SaveToCloudDiskWidget(QWidget *parent = nullptr);
    ~SaveToCloudDiskWidget() override;

    // Where the uploaded files come from: fromShared for a copy of a file
    // shared with the user, fromFileId the file it copies (0 for none).
    void setFromData(bool fromShared, quint64 fromFileId);
    // Starts uploading path into folderId; showList is the client's choice
    // to show the list of uploads.
    void addUploadItem(const QString &path, quint64 folderId,
                       const QSharedPointer<CosUploadPathPrefixPod> &prefix, bool showList);
    // Uploads under way.
    int uploadCount() const { return m_uploads.size(); }

Q_SIGNALS:
    // fileId: the new file in the cloud disk; fileName: its name there.
    void saveToCloudDiskSucess(quint64 fileId, QString fileName);

private:
    void showFailure(const QString &fileName);

    bool m_fromShared = false;
    quint64 m_fromFileId = 0;
    QList<QPointer<QNetworkReply>> m_uploads;
};
