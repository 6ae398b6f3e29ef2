/*
 * Puts an invitation on the clipboard in two forms at once, readable text and a private marker.
 */
#include "classjoin/invitationclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace InvitationClipboard {

QString mimeFormat()
{
    return QStringLiteral("DeDuri_Desktop_Format");
}

QByteArray marker()
{
    // IMPORTANT: peers match these 15 bytes exactly; never change them.
    return QByteArrayLiteral("OrvCommonInvite");
}

void setInvitationText(const QString &text)
{
    // Both forms share one object because setMimeData replaces everything; the clipboard then owns
    // it.
    auto *data = new QMimeData;
    data->setData(mimeFormat(), marker());
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

} // namespace InvitationClipboard
