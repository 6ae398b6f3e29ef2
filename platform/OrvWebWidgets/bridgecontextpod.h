#pragma once

#include "orvwebview.h"

#include <QString>
#include <QUrl>

// What a bridge knows of the page it serves, taken from its view.
struct BridgeContextPod
{
    QUrl url;
    OrvWebView::Theme theme = OrvWebView::Light;
    QString courseId;
    QString schoolId;
};
