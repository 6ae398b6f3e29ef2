#pragma once

#include <QString>

// Text helpers of the client's utilities that the contact lists use.
namespace OrvUtils {

// A telephone as the lists show it. The engines keep telephones as
// "<country code>-<number>" (or a bare number, taken as a home number).
// mask hides the middle four digits of the number; withCountryCode shows
// the "+<code> " prefix even for the home country "86" (other countries
// always show it).
QString displayTelephone(const QString &telephone, bool mask, bool withCountryCode);

// The server replaces the telephone of a cancelled account by a marked
// one; this recognises it.
bool isAccountCancellation(const QString &telephone);
QString accountCancellationTelephone(const QString &telephone);

// The text that stands for a cancelled account: as a suffix to a name
// ("(cancelled)") or on its own ("Account cancelled"); brief gives the
// short form of either.
QString accountCancellationDesc(bool asSuffix, bool brief);

} // namespace OrvUtils
