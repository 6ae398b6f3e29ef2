#pragma once

#include "orvcommon_export.h"

#include <QString>
#include <QWidget>

class CloudFileSelectBaseWidget;
class QAbstractButton;
class QStackedWidget;

// A titled frame over a stack of file pickers (homework task resources and
// attachments). Whichever picker reported last gives params.
class ORVCOMMON_EXPORT CloudFileSelectTabBaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CloudFileSelectTabBaseWidget(qulonglong sid = 0, QWidget *parent = nullptr);
    ~CloudFileSelectTabBaseWidget() override;

    QString params() const { return m_params; }

Q_SIGNALS:
    void clickBtnOk();

protected:
    void initNavigationWidget();
    void initStackedWidget();
    // Places the page buttons in the middle of the title bar; nothing
    // while there are none.
    void adjustBtnPos();
    // A picker whose selection becomes this widget's; the caller puts it
    // into the stack.
    CloudFileSelectBaseWidget *createSelectBaseWidget();
    void showEvent(QShowEvent *event) override;

    qulonglong m_sid;
    QString m_params;
    QWidget *m_navigationWidget = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    // Page buttons: the group, the button whose width places it and the
    // button of the first page. No picker creates them yet.
    QWidget *m_btnGroup = nullptr;
    QAbstractButton *m_placingBtn = nullptr;
    QAbstractButton *m_firstPageBtn = nullptr;
};
