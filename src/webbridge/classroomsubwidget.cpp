/*
 * Turns the page's size text into a window size and hands the address to the classroom plug-in as
 * exam or homework.
 */
#include "classroomsubwidget_p.h"

#include "subwindows_p.h"
#include "webbridgelogging.h"

#include "extension.h"
#include "iclassroommgr.h"

namespace ClassroomSubWidget {

void open(const QString &url, const QString &size, bool exam)
{
    const QSize widgetSize = SubWindows::sizeFromText(size, QSize(480, 360));
    // Looked up anew for each call, so no pointer to the plug-in is kept between calls.
    auto *classroom = Extension::instance()->getObject<IClassRoomMgr>();
    if (!classroom) {
        qCWarning(lcWebBridge) << "pClassRoomMgr is null, maybe classroom plugin is not loaded";
        return;
    }
    if (exam)
        classroom->openExamSubWidget(url, widgetSize);
    else
        classroom->openHomeworkSubWidget(url, widgetSize);
}

} // namespace ClassroomSubWidget
