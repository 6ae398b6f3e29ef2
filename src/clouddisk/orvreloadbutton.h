#pragma once

#include "orvcommon_export.h"

#include <QPushButton>

class QLabel;

// The reload button of the cloud-disk window's toolbar: a plain button
// styled by its parent, or an icon with a text beside it (in classrooms),
// both lighting up while the mouse is over it.
class ORVCOMMON_EXPORT OrvReloadButton : public QPushButton
{
    Q_OBJECT
public:
    explicit OrvReloadButton(bool withIconAndText = false, QWidget *parent = nullptr);
    ~OrvReloadButton() override;

    // Each does nothing on a button without icon and text.
    void setText(const QString &text);
    void setTextVisible(bool visible);
    void setIconVisible(bool visible);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
};
