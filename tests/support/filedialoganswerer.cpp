/*
 * Watches the whole application for file dialogs being shown, records what each one offers, and
 * queues its answer on the event loop. The application object must exist before the watcher is
 * constructed.
 */
#include "filedialoganswerer.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <utility>

FileDialogAnswerer::FileDialogAnswerer(QStringList answers)
    : m_answers(std::move(answers))
{
    qApp->installEventFilter(this);
}

FileDialogAnswerer::~FileDialogAnswerer()
{
    qApp->removeEventFilter(this);
}

bool FileDialogAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *dialog = qobject_cast<QFileDialog *>(watched)) {
            const QStringList selected = dialog->selectedFiles();
            m_shown.append({ dialog->windowTitle(), selected.value(0), dialog->nameFilters() });
            // Taken at show time, so dialogs get their answers in the order they appear, even when
            // a second opens before the first is answered.
            const QString answer = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
            // Answered once the dialog runs its own loop.
            const QPointer<QFileDialog> guard(dialog);
            // Moved out so that it runs for this dialog only.
            std::function<void()> whileOpen = std::exchange(m_whileOpen, nullptr);
            // With the dialog as context the call is dropped if the dialog dies first; the guard
            // covers whileOpen deleting it.
            QTimer::singleShot(0, dialog, [guard, answer, whileOpen] {
                if (whileOpen)
                    whileOpen();
                if (!guard)
                    return;
                if (answer.isEmpty()) {
                    guard->reject();
                    return;
                }
                guard->selectFile(answer);
                // Through the base: the file dialog's own accept() is protected.
                static_cast<QDialog *>(guard.data())->accept();
            });
        }
    }
    return QObject::eventFilter(watched, event);
}
