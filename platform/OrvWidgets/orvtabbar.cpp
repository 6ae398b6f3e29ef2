/*
 * Keeps a row of checkable buttons in an exclusive group, where a tab's index is also its button's
 * group id and its place in the layout. A click selects the tab and is then reported, while a
 * selection made by code is silent. The left margin can be changed from outside through a dynamic
 * property, picked up in event().
 */
#include "orvtabbar.h"

#include <QButtonGroup>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVariant>

OrvTabBar::OrvTabBar(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("OrvTabBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(40);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(24);
    // This stretch stays last and keeps the titles to the left; addTab inserts in front of it.
    m_layout->addStretch();
    m_group->setExclusive(true);
    // idClicked comes from clicks, not from setChecked(), so setCurrentIndex() does not lead back
    // here.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        setCurrentIndex(index);
        Q_EMIT tabClicked(index);
    });
    setStyleSheet(QStringLiteral(
            "QPushButton#OrvTabBarTab { border: none; border-bottom: 2px solid transparent;"
            " color: #666666; padding: 0px 2px; }"
            "QPushButton#OrvTabBarTab:checked { color: #111111;"
            " border-bottom: 2px solid #11C879; }"));
}

OrvTabBar::~OrvTabBar() = default;

int OrvTabBar::addTab(const QString &text, int fontPixelSize)
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("OrvTabBarTab"));
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(height());
    // Zero or less keeps the button's default font.
    if (fontPixelSize > 0) {
        QFont font = button->font();
        font.setPixelSize(fontPixelSize);
        button->setFont(font);
    }
    // The count before adding is the next free id: the third tab gets id 2 and layout place 2, and
    // the stretch moves to 3. This holds because tabs are appended and not removed.
    const int index = m_group->buttons().size();
    m_group->addButton(button, index);
    m_layout->insertWidget(index, button);
    return index;
}

int OrvTabBar::count() const
{
    return m_group->buttons().size();
}

QString OrvTabBar::tabText(int index) const
{
    const QAbstractButton *button = tabButton(index);
    return button ? button->text() : QString();
}

QAbstractButton *OrvTabBar::tabButton(int index) const
{
    return m_group->button(index);
}

void OrvTabBar::setCurrentIndex(int index)
{
    // The group is exclusive, so checking this button unchecks the one before.
    if (QAbstractButton *button = tabButton(index))
        button->setChecked(true);
    m_current = index;
}

bool OrvTabBar::event(QEvent *event)
{
    // setProperty() sends this event for undeclared properties. A value of 16 moves the first
    // title 16 pixels in; one that is no number counts as 0. The other three margins are kept.
    if (event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == "leftMargin") {
        const QMargins margins = m_layout->contentsMargins();
        m_layout->setContentsMargins(property("leftMargin").toInt(), margins.top(), margins.right(),
                                     margins.bottom());
    }
    return QWidget::event(event);
}
