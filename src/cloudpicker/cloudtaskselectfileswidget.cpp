/*
 * Puts two pickers into the frame's stack, both for homework files with the same limits; only the
 * first page's path names the school. Whichever picker reports, the frame takes over its params.
 */
#include "cloudtaskselectfileswidget.h"

#include "cloudfileselectbasewidget.h"

#include "hub/textbyid.h"

#include "orvwebview.h"

#include <QStackedWidget>

// Limits of 9, 1 and 5 with sid 7 give "imgMax=9&videoMax=1&otherMax=5&from=homework&schoolId=7"
// for the first page.
CloudTaskSelectFilesWidget::CloudTaskSelectFilesWidget(qulonglong sid, int imgMax, int videoMax,
                                                       int otherMax, QWidget *parent)
    : CloudFileSelectTabBaseWidget(sid, parent)
{
    // clang-format off
    const QString pages[] = {
        QStringLiteral("/client/clouddisk/selectfile_im.html?imgMax=%1&videoMax=%2&otherMax=%3&from=homework&schoolId=%4")
                .arg(imgMax).arg(videoMax).arg(otherMax).arg(sid),
        QStringLiteral("/client/clouddisk/selectfile_im.html?imgMax=%1&videoMax=%2&otherMax=%3&from=homework")
                .arg(imgMax).arg(videoMax).arg(otherMax),
    };
    // clang-format on
    for (int index = 0; index < 2; ++index) {
        CloudFileSelectBaseWidget *picker = createSelectBaseWidget();
        m_stackedWidget->insertWidget(index, picker);
        // The first tab of a picker becomes current at once, so both pages load when the event
        // loop runs, the one behind included.
        picker->insertTab(0,
                          picker->createWebView(picker, pages[index],
                                                QStringLiteral("nativeBridge"), QString()),
                          textById("ID_Courseware"));
    }
    // No page buttons exist, so nothing switches to page 1.
    m_stackedWidget->setCurrentIndex(0);
}

CloudTaskSelectFilesWidget::~CloudTaskSelectFilesWidget() = default;
