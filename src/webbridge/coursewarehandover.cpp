/*
 * Each call looks the manager up afresh and keeps no pointer, so one registered later is used from
 * the next call on; the caller is not told whether a manager took the request.
 */
#include "coursewarehandover_p.h"

#include "webbridgelogging.h"

#include "extension.h"
#include "icoursewaremgr.h"

namespace CoursewareHandover {

void previewFile(const QString &fileId, const QString &uid, const QString &fileName,
                 QWidget *window)
{
    auto *courseware = Extension::instance()->getObject<ICoursewareMgr>();
    if (!courseware)
        return;
    // The ids come as decimal text. With no ok pointer given, toULongLong turns text such as "12a"
    // into 0, and that 0 is handed on unreported.
    courseware->previewFile(fileId.toULongLong(nullptr, 10), uid.toULongLong(nullptr, 10), fileName,
                            false, 0, 1, 0, window, 0, 0, 0, 0, QString(), QString(), QString(), 1,
                            1, 0, 0, 0, 0, QString(), 0, 0, 0);
}

void viewFileList(const QString &files, int index, QWidget *window)
{
    qCInfo(lcWebBridge) << "viewfilelist";
    if (auto *courseware = Extension::instance()->getObject<ICoursewareMgr>())
        courseware->viewFileList(files, index, false, 0, window);
}

void imgsView(const QString &data, bool inSubWindow)
{
    qCInfo(lcWebBridge) << "imgsView";
    if (auto *courseware = Extension::instance()->getObject<ICoursewareMgr>())
        courseware->imgsView(data, inSubWindow, 0);
}

} // namespace CoursewareHandover
