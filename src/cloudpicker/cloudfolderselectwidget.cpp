/*
 * Turns the folder type into a page path and the object name its bridge is registered under, then
 * builds the single tab. A page can answer with a folder, through the base class, or with
 * categories, through setSelectedCategoryIds; both end in signalOk.
 */
#include "cloudfolderselectwidget.h"

#include "hub/textbyid.h"

#include "orvwebview.h"

CloudFolderSelectWidget::CloudFolderSelectWidget(FolderType type, QWidget *parent, quint64 shareId)
    : CloudFolderSelectBaseWidget(parent)
{
    setFixedSize(668, 500);
    QString path;
    QString objectName;
    switch (type) {
    case ExamFolder:
        path = QStringLiteral("/client/clouddisk/selectfolder_im.html")
                + QStringLiteral("?from=exam");
        objectName = QStringLiteral("nativeBridge");
        break;
    // The bank pages carry shareId in the path: 42 gives "shareId=42&from=im". The other pages
    // ignore it.
    case SaveTopicToBank:
        path = QStringLiteral("/client/lmsbleach/exam-pc/#/topic/save?shareId=%1&from=im")
                       .arg(shareId);
        objectName = QStringLiteral("widget");
        break;
    case SavePaperToBank:
        path = QStringLiteral("/client/lmsbleach/exam-pc/#/paper/save?shareId=%1&from=im")
                       .arg(shareId);
        objectName = QStringLiteral("widget");
        break;
    // Takes CloudDiskFolder as well as unlisted values, so path and objectName are set in every
    // case.
    default:
        path = QStringLiteral("/client/cloud/folder/im");
        objectName = QStringLiteral("cloudDisk");
        break;
    }
    insertTab(0, createWebView(this, path, objectName), textById("ID_Courseware"));
}

CloudFolderSelectWidget::~CloudFolderSelectWidget() = default;

void CloudFolderSelectWidget::setSelectedCategoryIds(const QString &ids)
{
    m_selectedCategoryIds = ids;
    emit signalOk();
}
