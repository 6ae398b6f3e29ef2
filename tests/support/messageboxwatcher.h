#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class OrvMessageBox;

// While it lives, answers every message box that opens with its Ok button
// (or closes it), so code that shows modal boxes runs on in a test, and
// keeps what each box said.
class MessageBoxWatcher : public QObject
{
    Q_OBJECT
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher() override;

    // The texts of the boxes shown so far, oldest first.
    QStringList texts() const { return m_texts; }
    QStringList titles() const { return m_titles; }
    void clear();
    // Runs with each box while it is open, before it is answered (it may
    // delete the box or its parent, or answer it itself).
    void setWhileOpen(std::function<void(OrvMessageBox *)> whileOpen)
    {
        m_whileOpen = std::move(whileOpen);
    }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_texts;
    QStringList m_titles;
    std::function<void(OrvMessageBox *)> m_whileOpen;
};
