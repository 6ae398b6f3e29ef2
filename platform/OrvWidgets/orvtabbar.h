#pragma once

#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

// The row of tab titles of an OrvTabWidget. The dynamic property
// "leftMargin" (an int) sets the space before the first title.
class OrvTabBar : public QWidget
{
    Q_OBJECT
public:
    explicit OrvTabBar(QWidget *parent = nullptr);
    ~OrvTabBar() override;

    // Appends a title drawn at fontPixelSize; returns its index.
    int addTab(const QString &text, int fontPixelSize);
    int count() const;
    QString tabText(int index) const;
    // The button of a title, for styling; null for an index out of range.
    QAbstractButton *tabButton(int index) const;

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);

Q_SIGNALS:
    // The user clicked a title.
    void tabClicked(int index);

protected:
    bool event(QEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QButtonGroup *m_group;
    int m_current = -1;
};
