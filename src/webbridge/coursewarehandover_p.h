#pragma once

#include <QString>

class QWidget;

// Hand-overs of the IM cloud-disk pages to the courseware manager of the
// plug-in pool; without a manager they do nothing. window is the sub
// window the page runs in, or null for the main page.
namespace CoursewareHandover {

void previewFile(const QString &fileId, const QString &uid, const QString &fileName,
                 QWidget *window);
void viewFileList(const QString &files, int index, QWidget *window);
void imgsView(const QString &data, bool inSubWindow);

} // namespace CoursewareHandover
