/*
 * Builds a picker of one page without a visible tab bar; customQuery travels with the view and is
 * added to the path when the base class loads the page.
 */
#include "cloudfileselectwidget.h"

#include "hub/textbyid.h"

#include "orvwebview.h"

#include <QTabBar>

CloudFileSelectWidget::CloudFileSelectWidget(QWidget *parent, QString customQuery)
    : CloudFileSelectBaseWidget(parent)
{
    setFixedSize(668, 500);
    insertTab(0,
              createWebView(this, QStringLiteral("/client/cloud/file/im"),
                            QStringLiteral("cloudDisk"), customQuery),
              textById("ID_Courseware"));
    tabBar()->hide();
}

CloudFileSelectWidget::~CloudFileSelectWidget() = default;
