#pragma once

#include "lessoninfo.h"

#include <QSize>
#include <QString>

#include <functional>

class QDialog;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QTimer;
class QToolButton;
class QWidget;
class WaitingSpinnerWidget;

// What the meeting and the trial-classroom invitation dialogs do alike.
namespace InvitationDialogs {

// The loading spinner's timer ends it after ten seconds at most, so a
// reply that never comes leaves no endless spinner.
constexpr int SpinnerTimeoutMs = 10000;
void startSpinner(WaitingSpinnerWidget *spinner, QTimer *timer, const QString &text);
void stopSpinner(WaitingSpinnerWidget *spinner, QTimer *timer);

// One of the three row buttons: disabled until the link is known.
struct RowButtonIcons
{
    const char *normal;
    const char *active;
    const char *selected;
};
QToolButton *createRowButton(QWidget *parent, const char *objectName, const QString &text,
                             const RowButtonIcons &icons, QSize iconSize);

// The three row buttons side by side, centred.
QHBoxLayout *buttonRow(QToolButton *send, QToolButton *mail, QToolButton *copy);
// The QR code's label, 180 pixels square, above its note; gap pixels
// between the two, and stretches around them when stretch.
QVBoxLayout *qrCodeColumn(QWidget *parent, QLabel **qrCodeLabel, int gap, bool stretch);
// The QR code of link, filling label.
void showQrCode(QLabel *label, const QString &link);

// The dialog's style sheet from the resources; empty when unreadable.
QString styleSheet(const QString &path);
// False when the link request failed: the user was told, in a box over
// the dialog, and the dialog closed.
bool acceptLink(QDialog *dialog, int networkError, int errorNo, const QString &errorString);

// Puts text on the clipboard, marked as the client's own, and says so.
void copyInvitation(const QString &text, QWidget *dialog);
// Opens the system's mail program with a new mail; subject and body are
// encoded here, each once and whole.
void composeMail(const QString &subject, const QString &body, QWidget *dialog);

// Asks the course engine for the lesson's people and calls done with them
// on the dialog's thread; done is dropped with the dialog and never runs
// when the engine fails.
void requestLessonMembers(QDialog *dialog, quint64 schoolId, quint64 courseId, quint64 lessonId,
                          const std::function<void(const OrvEngine::LessonListenerMap &)> &done);
// Lets the user pick chats for the invitation card; the lesson's own
// people cannot be picked.
void shareInvitationCard(const QString &content, const OrvEngine::LessonListenerMap &members,
                         QWidget *dialog);

} // namespace InvitationDialogs
