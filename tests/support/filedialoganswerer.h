#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// While it lives, answers every file dialog that opens with the next of
// its answers (a file name; an empty one cancels the dialog, as does
// running out of answers), and keeps what each dialog offered.
class FileDialogAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit FileDialogAnswerer(QStringList answers = {});
    ~FileDialogAnswerer() override;

    void setAnswers(const QStringList &answers) { m_answers = answers; }
    // Runs once, while the next dialog is open, just before it is answered
    // (to delete the object that opened it, say).
    void setWhileOpen(std::function<void()> action) { m_whileOpen = std::move(action); }

    struct Shown
    {
        QString caption;
        // The file the dialog proposed, with its folder.
        QString proposedFile;
        QStringList nameFilters;
    };
    QList<Shown> shown() const { return m_shown; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_answers;
    QList<Shown> m_shown;
    std::function<void()> m_whileOpen;
};
