/*
 * Fills the frame's stack with one picker of one page, whose path carries sid, so 7 ends it in
 * "&sid=7". The picker is also passed as the view's parent, so that the bridge reports to it and
 * the frame hears of the selection.
 */
#include "cloudtaskrcselectwidget.h"

#include "cloudfileselectbasewidget.h"

#include "hub/textbyid.h"

#include "orvwebview.h"

#include <QStackedWidget>

CloudTaskRcSelectWidget::CloudTaskRcSelectWidget(qulonglong sid, QWidget *parent)
    : CloudFileSelectTabBaseWidget(sid, parent)
{
    CloudFileSelectBaseWidget *picker = createSelectBaseWidget();
    m_stackedWidget->insertWidget(0, picker);
    picker->insertTab(
            0,
            picker->createWebView(
                    picker,
                    QStringLiteral("client/cloud/file/im?type=homework&otherMax=1&sid=%1").arg(sid),
                    QStringLiteral("cloudDisk"), QString()),
            textById("ID_TaskResource"));
}

CloudTaskRcSelectWidget::~CloudTaskRcSelectWidget() = default;
