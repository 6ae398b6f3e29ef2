#pragma once

#include "orvcommon_export.h"

#include <QByteArray>
#include <QString>

// Invitation texts on the clipboard. Beside the plain text the client puts
// a fixed marker under its private format, so that its own chat input can
// tell a pasted invitation from text copied elsewhere. Every copy button
// that writes the format writes this same marker.
namespace InvitationClipboard {

ORVCOMMON_EXPORT QString mimeFormat();
ORVCOMMON_EXPORT QByteArray marker();
// Replaces the clipboard's content by text and the marker.
ORVCOMMON_EXPORT void setInvitationText(const QString &text);

} // namespace InvitationClipboard
