/*
 * Pairs a title bar with a stack of pages, where title and page share an index because addTab
 * appends to both. A click travels from the bar to setCurrentSelected, the same way a call from
 * code takes, so both update the bar and the stack before the change is reported.
 */
#include "orvtabwidget.h"

#include "orvtabbar.h"

#include <QStackedWidget>
#include <QVBoxLayout>

OrvTabWidget::OrvTabWidget(QWidget *parent)
    : QWidget(parent)
    , m_bar(new OrvTabBar(this))
    , m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("OrvTabWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    // The stretch factor gives the pages the spare height.
    layout->addWidget(m_pages, 1);
    connect(m_bar, &OrvTabBar::tabClicked, this, &OrvTabWidget::setCurrentSelected);
}

OrvTabWidget::~OrvTabWidget() = default;

int OrvTabWidget::addTab(const QString &text, QWidget *page, int fontPixelSize)
{
    const int index = m_bar->addTab(text, fontPixelSize);
    m_pages->addWidget(page);
    if (index == 0) {
        // The first page shows without a selection being reported: nobody
        // chose it.
        m_bar->setCurrentIndex(0);
        m_pages->setCurrentIndex(0);
    }
    return index;
}

int OrvTabWidget::count() const
{
    return m_pages->count();
}

QWidget *OrvTabWidget::widget(int index) const
{
    return m_pages->widget(index);
}

void OrvTabWidget::setCurrentSelected(int index)
{
    if (index < 0 || index >= m_pages->count())
        return;
    // The bar does not emit tabClicked for this call, so the selection does not loop back.
    m_bar->setCurrentIndex(index);
    m_pages->setCurrentIndex(index);
    // Sent last, so a receiver that asks getCurrentSelected() gets the new index.
    Q_EMIT currentSelectedChanged(index);
}

int OrvTabWidget::getCurrentSelected() const
{
    return m_pages->currentIndex();
}
