#pragma once

#include "orvcommon_export.h"

#include <QByteArray>
#include <QVariant>

// JSON text the way QJsonDocument writes it, except for integers: Qt 5
// writes every number as a double, so an id above 2^53 would reach a
// server or a page rounded. Here an integer of the variant (int, qint64,
// quint64 ...) keeps every digit; everything else is written by Qt.
namespace JsonText {

enum class Layout { Compact, Indented };

// Maps and hashes become objects (members in ascending order of their
// names), lists arrays; QJson values are taken as their variants, so an
// integer Qt parsed keeps its digits too. As QJsonDocument::toJson, the
// indented layout ends with a line break.
ORVCOMMON_EXPORT QByteArray write(const QVariant &value, Layout layout = Layout::Compact);

inline QString text(const QVariant &value, Layout layout = Layout::Compact)
{
    return QString::fromUtf8(write(value, layout));
}

} // namespace JsonText
