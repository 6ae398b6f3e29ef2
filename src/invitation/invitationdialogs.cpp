/*
 * Carries out the steps that the two invitation dialogs share, from laying out the QR code and the
 * buttons to handing the invitation to the clipboard, the mail program or chats. Nothing is kept
 * between calls: widgets, timers and texts come from the calling dialog. The link's reply passes
 * through acceptLink first, and only an accepted link goes on to showQrCode. For a chat card,
 * requestLessonMembers fetches the lesson's people, and its callback leads to shareInvitationCard,
 * which bars them as receivers.
 */
#include "invitation/invitationdialogs_p.h"

#include "share/sharelogging_p.h"
#include "share/sharetochattool.h"

#include "classjoin/invitationclipboard.h"

#include "hub/textbyid.h"
#include "hub/thememessagebox.h"

#include "courseengine.h"
#include "orvutilsqrcode.h"
#include "simplemessagepopup.h"
#include "waitingspinnerwidget.h"
#include "webproxyerror.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <asyncfuture.h>

namespace InvitationDialogs {

void startSpinner(WaitingSpinnerWidget *spinner, QTimer *timer, const QString &text)
{
    spinner->stop();
    spinner->setText(text, false);
    spinner->start();
    // Starting a timer that already runs begins its interval again, so a second request gets the
    // full waiting time.
    timer->start();
}

void stopSpinner(WaitingSpinnerWidget *spinner, QTimer *timer)
{
    // The dialogs' timer is not single-shot: unless stopped here, it would fire again after each
    // interval.
    if (timer->isActive())
        timer->stop();
    spinner->stop();
    spinner->hide();
    spinner->repaint();
}

QToolButton *createRowButton(QWidget *parent, const char *objectName, const QString &text,
                             const RowButtonIcons &icons, QSize iconSize)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setFixedSize(75, 80);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(iconSize);
    QIcon icon;
    icon.addFile(QLatin1String(icons.normal), iconSize, QIcon::Normal);
    icon.addFile(QLatin1String(icons.active), iconSize, QIcon::Active);
    icon.addFile(QLatin1String(icons.selected), iconSize, QIcon::Selected);
    button->setIcon(icon);
    button->setText(text);
    button->setEnabled(false);
    return button;
}

QHBoxLayout *buttonRow(QToolButton *send, QToolButton *mail, QToolButton *copy)
{
    // The gaps between the buttons are the ones given, no more.
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addStretch();
    row->addWidget(send);
    row->addSpacing(10);
    row->addWidget(mail);
    row->addSpacing(10);
    row->addWidget(copy);
    row->addStretch();
    return row;
}

// The labels belong to parent, but the column has no owner until the caller adds it to a layout.
// The code label is handed back through qrCodeLabel, which must not be null.
QVBoxLayout *qrCodeColumn(QWidget *parent, QLabel **qrCodeLabel, int gap, bool stretch)
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *code = new QLabel(parent);
    code->setObjectName(QStringLiteral("QRCodeLabel"));
    // The fixed size also sets the size of the picture, as showQrCode scales to label->size().
    code->setFixedSize(180, 180);
    auto *note = new QLabel(textById("ID_ScanQRCInviteFriends"), parent);
    note->setObjectName(QStringLiteral("QRCodeNoteLabel"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    if (stretch)
        column->addStretch();
    column->addWidget(code, 0, Qt::AlignHCenter);
    column->addSpacing(gap);
    column->addWidget(note, 0, Qt::AlignHCenter);
    if (stretch)
        column->addStretch();
    *qrCodeLabel = code;
    return column;
}

void showQrCode(QLabel *label, const QString &link)
{
    QPixmap code;
    code.loadFromData(OrvUtils::genQrCode(link, 2, Qt::black, QStringLiteral("#FFFFFF")));
    // Fast scaling keeps the edges of the code's squares hard, where smooth scaling would blur
    // them to grey. If the bytes could not be loaded, the pixmap is null and the label stays
    // blank.
    label->setPixmap(code.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QString styleSheet(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool acceptLink(QDialog *dialog, int networkError, int errorNo, const QString &errorString)
{
    // Both values count: networkError 0 with errorNo 5 means the request got through but was
    // refused, and it ends in the box like a network failure.
    if (networkError == 0 && errorNo == 1)
        return true;
    ThemeMessageBox<1>::information(
            dialog, textById("ID_Information"),
            WebProxyError::convertCreateTemporaryClassroomError(networkError, errorNo, errorString),
            OrvMessageBox::Ok, OrvMessageBox::NoButton);
    dialog->close();
    return false;
}

void copyInvitation(const QString &text, QWidget *dialog)
{
    InvitationClipboard::setInvitationText(text);
    SimpleMessagePopup::popupSimpleMessage(textById("ID_Copied"), dialog, 0);
}

// Both texts go into one arg() call because encoding fills them with percent signs. "A & B"
// becomes "A%20%26%20B", and a second, chained arg() could take the "%20" for a place marker.
void composeMail(const QString &subject, const QString &body, QWidget *dialog)
{
    // Each text is encoded whole, so an "&", "#" or "%" in a name, a
    // translation or the link stays text of the mail and never splits it.
    const QString link = QStringLiteral("mailto:?subject=%1&Body=%2")
                                 .arg(QString::fromLatin1(QUrl::toPercentEncoding(subject)),
                                      QString::fromLatin1(QUrl::toPercentEncoding(body)));
    qCInfo(lcShare).noquote() << link;
    if (!QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode))) {
        ThemeMessageBox<1>::information(dialog, textById("ID_Information"),
                                        textById("ID_CheckSystemHasDefaultMailClient"),
                                        OrvMessageBox::Ok, OrvMessageBox::NoButton);
    }
}

void requestLessonMembers(QDialog *dialog, quint64 schoolId, quint64 courseId, quint64 lessonId,
                          const std::function<void(const OrvEngine::LessonListenerMap &)> &done)
{
    const QFuture<OrvEngine::LessonListenerMap> members
            = OrvEngine::CourseEngine::instance()->getLessonListeners(schoolId, courseId, lessonId,
                                                                      false);
    // The callback copies done, since the answer can arrive after this call has returned and the
    // caller's function object is gone.
    AsyncFuture::observe(members).context(
            dialog, [done](OrvEngine::LessonListenerMap listeners) { done(listeners); });
}

void shareInvitationCard(const QString &content, const OrvEngine::LessonListenerMap &members,
                         QWidget *dialog)
{
    // Only the keys, the user ids, matter here; an empty map bars nobody.
    const QList<quint64> uids = members.keys();
    const std::vector<quint64> barred(uids.cbegin(), uids.cend());
    ShareToChatTool::instance()->shareNoAttachChatMsg(OrvEngine::ChatMsgTypeInvitation, content,
                                                      QString(), {}, barred, dialog);
}

} // namespace InvitationDialogs
