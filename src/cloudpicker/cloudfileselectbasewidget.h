#pragma once

#include "orvcommon_export.h"

#include <QString>
#include <QTabWidget>

class OrvWebView;

// A tab widget of cloud-disk pages in which the user picks files. Each
// tab's page loads when the tab first becomes current; the page reports the
// selection through its bridge as a text whose form the page and the caller
// agree on, and the widget emits clickBtnOk. Callers embed it in a dialog of
// their own, read params and close the dialog.
class ORVCOMMON_EXPORT CloudFileSelectBaseWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit CloudFileSelectBaseWidget(QWidget *parent = nullptr);
    ~CloudFileSelectBaseWidget() override;

    // The view of one tab, its bridge registered as objName; url is a path
    // below the web base address and customQuery (may be empty) follows it
    // unchanged; loaded later. parent must be this picker: the bridge finds
    // the picker as its Qt parent.
    OrvWebView *createWebView(QWidget *parent, QString url, const QString &objName,
                              const QString &customQuery);

    // The last selection a page reported; empty before any.
    QString params() const { return m_params; }

public Q_SLOTS:
    void selectFile(const QString &params);

Q_SIGNALS:
    void clickBtnOk();

private:
    void loadPage(int index);

    QString m_params;
};
