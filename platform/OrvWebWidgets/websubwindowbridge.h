#pragma once

#include "globalwebbridge.h"

// Base of the bridges of pages that open, or run in, sub windows. A page
// in a sub window hands its result back with handBack and closes its
// window with closeWindow; the window delivers the result to its opener
// under the key the opener gave, whatever key the sub page names.
class WebSubWindowBridge : public GlobalWebBridge
{
    Q_OBJECT
public:
    // Where a page runs.
    // IMPORTANT: the values are part of the pages' protocol; never renumber.
    enum FromType {
        FromNone = 0,
        FromIm = 1, // the messaging main window
        FromClassroom = 2,
        FromLauncher = 3,
        FromClassroomExtendScreen = 4,
    };
    Q_ENUM(FromType)

    WebSubWindowBridge(OrvWebView *view, QObject *parent);
    ~WebSubWindowBridge() override;

    // Overrides of page slots are no slots of their own: a page calls by
    // name, and the one slot of that name runs the override.
    void downloadFiles(const QString &fileInfos) override;

public Q_SLOTS:
    void handBack(const QString &cbKey, const QString &result, const QString &expand);
    void closeWindow();

Q_SIGNALS:
    void signalHandBack(const QString &result, const QString &expand);
    void signalCloseWindow();
};
