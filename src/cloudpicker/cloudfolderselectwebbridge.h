#pragma once

#include "orvcommon_export.h"

#include "globalwebbridge.h"

// The page object of the cloud folder pickers: the page's choice goes to
// the picker that is its Qt parent.
class ORVCOMMON_EXPORT CloudFolderSelectWebBridge : public GlobalWebBridge
{
    Q_OBJECT
public:
    CloudFolderSelectWebBridge(OrvWebView *view, QObject *parent);
    ~CloudFolderSelectWebBridge() override;

    Q_INVOKABLE void selectFolder(qlonglong folderId);
    Q_INVOKABLE void cancel();

protected:
    // {"type": "selectCategory", "data": {"categoryIds": ["12", "34"]}}
    bool postMessageImpl(const QString &message) override;
};
