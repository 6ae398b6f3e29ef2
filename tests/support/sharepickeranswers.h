#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

class QDialog;

// While it lives, answers the picker dialogs that the share tool opens
// modally, one queued answer per dialog, as the user would: it checks rows
// of the picker's tree by their path (ContactsTreeText::find), then presses
// OK, or presses Cancel, or in the class-join panel the button that asks
// to open the class. A dialog with no answer queued is cancelled and the
// current test fails. What each dialog showed is kept.
class SharePickerAnswers : public QObject
{
    Q_OBJECT
public:
    SharePickerAnswers();
    ~SharePickerAnswers() override;

    // Checks these rows, e.g. "friends/friend:Ann", then OK; beforeOk runs
    // between the two, as things change while the user picks.
    void pick(const QStringList &rows, const std::function<void()> &beforeOk = {});
    void cancel();
    // Closes the dialog with its window's close button.
    void close();
    // Presses the class-join panel's button that asks to open the class.
    void goToOpen();
    // Hands the dialog to action, which answers it some other way (closes
    // the window it belongs to, say).
    void act(const std::function<void(QDialog *)> &action);

    struct Seen
    {
        QString title;
        Qt::WindowFlags flags;
        // The picker's tree as ContactsTreeText::dump writes it, with
        // values, when the dialog was answered.
        QString tree;
        // The picker sits in a class-join panel.
        bool classJoinPanel = false;
    };
    QList<Seen> seen() const { return m_seen; }
    // Answers not used yet.
    int pending() const { return m_answers.size(); }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { Pick, Cancel, Close, GoToOpen, Act };
    struct Answer
    {
        Kind kind;
        QStringList rows;
        std::function<void(QDialog *)> action;
    };

    void answerWhenReady(QPointer<QDialog> dialog, int attempt);
    void answer(QDialog *dialog);

    QQueue<Answer> m_answers;
    QList<Seen> m_seen;
};
