/*
 * Fills the folder picker with a single tab at index 0, a web view of the cloud-disk folder page,
 * in a window fixed at 668 by 500.
 */
#include "cloudtaskselectfolderwidget.h"

#include "hub/textbyid.h"

#include "orvwebview.h"

CloudTaskSelectFolderWidget::CloudTaskSelectFolderWidget(QWidget *parent)
    : CloudFolderSelectBaseWidget(parent)
{
    setFixedSize(668, 500);
    insertTab(0,
              createWebView(this, QStringLiteral("/client/cloud/folder/im"),
                            QStringLiteral("cloudDisk")),
              textById("ID_TaskResource"));
}

CloudTaskSelectFolderWidget::~CloudTaskSelectFolderWidget() = default;
