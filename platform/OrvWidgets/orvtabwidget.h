#pragma once

#include <QString>
#include <QWidget>

class OrvTabBar;
class QStackedWidget;

// The client's tab widget: a row of titles over the page of the selected
// one. Every selection, by a click or by setCurrentSelected, is reported
// through currentSelectedChanged, also of the tab that was selected
// already.
class OrvTabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OrvTabWidget(QWidget *parent = nullptr);
    ~OrvTabWidget() override;

    // The widget takes page; fontPixelSize is the title's text size. The
    // first tab added becomes the selected one. Returns the tab's index.
    int addTab(const QString &text, QWidget *page, int fontPixelSize);
    int count() const;
    QWidget *widget(int index) const;
    OrvTabBar *getTabBar() const { return m_bar; }

    // Index out of range: nothing changes.
    void setCurrentSelected(int index);
    int getCurrentSelected() const;

Q_SIGNALS:
    void currentSelectedChanged(int index);

private:
    OrvTabBar *m_bar;
    QStackedWidget *m_pages;
};
