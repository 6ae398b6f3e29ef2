/*
 * Lays out a fixed-size frame with a title bar above a stack of pickers. The constructor leaves
 * the stack empty; subclasses fill it with pickers from createSelectBaseWidget. When one of those
 * emits clickBtnOk, its params are copied into the frame, which then emits its own clickBtnOk, so
 * a caller needs to listen to the frame alone.
 */
#include "cloudfileselecttabbasewidget.h"

#include "cloudfileselectbasewidget.h"

#include "hub/textbyid.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

CloudFileSelectTabBaseWidget::CloudFileSelectTabBaseWidget(qulonglong sid, QWidget *parent)
    : QWidget(parent)
    , m_sid(sid)
{
    setFixedSize(820, 540);
    // Both init calls come before the layout code, which adds the widgets they create.
    initNavigationWidget();
    initStackedWidget();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_navigationWidget);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("contentWidget"));
    // The id selector keeps this background off the pickers inside; a rule without a selector
    // would reach child widgets too.
    content->setStyleSheet(QStringLiteral("QWidget#contentWidget{background: #F2F2F2;}"));
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(m_stackedWidget);
    layout->addWidget(content);
}

CloudFileSelectTabBaseWidget::~CloudFileSelectTabBaseWidget() = default;

void CloudFileSelectTabBaseWidget::initNavigationWidget()
{
    m_navigationWidget = new QWidget(this);
    m_navigationWidget->setObjectName(QStringLiteral("navigationWidget"));
    m_navigationWidget->setStyleSheet(QStringLiteral(
            "background-color:#FFFFFF;border:none;border-bottom:1px solid #EBEBEB;"));
    auto *layout = new QHBoxLayout(m_navigationWidget);
    layout->setAlignment(Qt::AlignHCenter);
    auto *label = new QLabel(textById("ID_SelectFiles"), m_navigationWidget);
    // The name is for the selector below. Its border:0px removes the bottom line that the title
    // bar's rule, having no selector, also gives to this label.
    label->setObjectName(QStringLiteral("label"));
    // clang-format off
    label->setStyleSheet(QStringLiteral("QLabel#label{color: #232323;font-size: 16px;font-weight: 400;border:0px;}"));
    // clang-format on
    layout->addWidget(label);
}

void CloudFileSelectTabBaseWidget::initStackedWidget()
{
    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
}

void CloudFileSelectTabBaseWidget::adjustBtnPos()
{
    if (!m_btnGroup || !m_placingBtn)
        return;
    // Must come first, as the group's height is used below to centre it vertically.
    m_btnGroup->adjustSize();
    const int spacing = m_btnGroup->layout() ? m_btnGroup->layout()->spacing() : 0;
    // With a bar 820 wide, a placing button of 100 and a spacing of 20, x is 410 - 100 - 10 = 300.
    // If that button comes first in a group without a left margin, the middle of the gap after it
    // is at 410, the centre of the bar.
    m_btnGroup->move(m_navigationWidget->width() / 2 - m_placingBtn->width() - spacing / 2,
                     (m_navigationWidget->height() - m_btnGroup->height()) / 2);
}

CloudFileSelectBaseWidget *CloudFileSelectTabBaseWidget::createSelectBaseWidget()
{
    auto *picker = new CloudFileSelectBaseWidget(this);
    connect(picker, &CloudFileSelectBaseWidget::clickBtnOk, this, [this, picker] {
        m_params = picker->params();
        emit clickBtnOk();
    });
    return picker;
}

void CloudFileSelectTabBaseWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Done on show because the position depends on the title bar's size, which the layout has not
    // yet set during construction.
    adjustBtnPos();
}
