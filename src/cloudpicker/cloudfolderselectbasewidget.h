#pragma once

#include "orvcommon_export.h"

#include <QString>
#include <QTabWidget>

class OrvWebView;

// A tab widget of cloud-disk pages in which the user picks a folder. Each
// tab's page loads when the tab first becomes current; the page reports the
// choice through its bridge, and the widget emits signalOk or signalCancel.
// Callers embed it in a dialog of their own and close that on either signal.
class ORVCOMMON_EXPORT CloudFolderSelectBaseWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit CloudFolderSelectBaseWidget(QWidget *parent = nullptr);
    ~CloudFolderSelectBaseWidget() override;

    // The view of one tab, its bridge registered as objName; url is a path
    // below the web base address, loaded later. parent must be this picker:
    // the bridge finds the picker as its Qt parent.
    OrvWebView *createWebView(QWidget *parent, QString url, const QString &objName);

    // The last folder the page chose; 0 before any.
    qlonglong folderId() const { return m_folderId; }

public Q_SLOTS:
    void selectFolder(qlonglong folderId);
    void cancel();

Q_SIGNALS:
    void signalOk();
    void signalCancel();

private:
    void loadPage(int index);

    qlonglong m_folderId = 0;
};
