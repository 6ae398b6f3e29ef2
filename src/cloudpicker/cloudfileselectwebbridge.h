#pragma once

#include "orvcommon_export.h"

#include "orvwebbridge.h"

// The page object of the cloud file pickers: the page's selection goes to
// the picker that is its Qt parent.
class ORVCOMMON_EXPORT CloudFileSelectWebBridge : public OrvWebBridge
{
    Q_OBJECT
public:
    CloudFileSelectWebBridge(OrvWebView *view, QObject *parent);
    ~CloudFileSelectWebBridge() override;

    Q_INVOKABLE void selectFile(QString params);
};
