#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

// While it lives, answers every pop-up menu that opens: it keeps the
// entries' texts and where the menu opened, then picks the entry named by
// choose() (once) or closes the menu without a choice, so code that runs a
// menu modally goes on in a test.
class MenuWatcher : public QObject
{
    Q_OBJECT
public:
    MenuWatcher();
    ~MenuWatcher() override;

    // The next menu that offers an entry of this text has it picked.
    void choose(const QString &entryText) { m_choice = entryText; }

    // The entries of each menu shown so far, oldest first.
    QList<QStringList> menus() const { return m_menus; }
    QStringList lastMenu() const { return m_menus.isEmpty() ? QStringList() : m_menus.last(); }
    QPoint lastPosition() const { return m_lastPosition; }
    int count() const { return m_menus.size(); }
    void clear();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QStringList> m_menus;
    QPoint m_lastPosition;
    QString m_choice;
};
