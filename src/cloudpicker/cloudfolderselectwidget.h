#pragma once

#include "cloudfolderselectbasewidget.h"

// The cloud folder picker of the save-to-cloud actions (type 0) and of the
// exam and question-bank pages, which may also choose categories.
class ORVCOMMON_EXPORT CloudFolderSelectWidget : public CloudFolderSelectBaseWidget
{
    Q_OBJECT
public:
    // Chooses the page; any value not listed gives the cloud-disk folders.
    enum FolderType {
        CloudDiskFolder = 0,
        ExamFolder = 2,
        SaveTopicToBank = 4, // a question into the question bank
        SavePaperToBank = 5, // a paper into the question bank
    };
    Q_ENUM(FolderType)

    // shareId is the shared question or paper of types 4 and 5.
    CloudFolderSelectWidget(FolderType type, QWidget *parent, quint64 shareId);
    ~CloudFolderSelectWidget() override;

    // "[12,34]": the categories the page chose, unquoted; empty before any.
    QString getSelectedCategoryIds() const { return m_selectedCategoryIds; }
    void setSelectedCategoryIds(const QString &ids);

private:
    QString m_selectedCategoryIds;
};
