/*
 * Formats telephones for display, and marks, recognises and describes cancelled accounts; the mark
 * is a text prefix on the telephone itself.
 */
#include "orvutilstext.h"

#include <QtGlobal>

namespace OrvUtils {

namespace {

const QLatin1String HomeCountryCode("86");
const QLatin1String CancelledMark("cancelled:");

} // namespace

QString displayTelephone(const QString &telephone, bool mask, bool withCountryCode)
{
    QString country;
    QString number = telephone;
    // Only the first hyphen splits; later ones stay in the number.
    const int dash = telephone.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        country = telephone.left(dash);
        number = telephone.mid(dash + 1);
    }
    // Covers the fourth to seventh characters: "12345678901" becomes "123****8901". The size check
    // keeps the replaced range inside the number.
    if (mask && number.size() >= 7)
        number.replace(3, 4, QStringLiteral("****"));
    if (country.isEmpty() || (country == HomeCountryCode && !withCountryCode))
        return number;
    return QLatin1Char('+') + country + QLatin1Char(' ') + number;
}

bool isAccountCancellation(const QString &telephone)
{
    return telephone.startsWith(CancelledMark);
}

QString accountCancellationTelephone(const QString &telephone)
{
    // Text already marked comes back unchanged, so a second call does not stack prefixes.
    return isAccountCancellation(telephone) ? telephone : CancelledMark + telephone;
}

QString accountCancellationDesc(bool asSuffix, bool brief)
{
    if (asSuffix)
        return brief ? qtTrId("ID_Utils_CancelledSuffixBrief") : qtTrId("ID_Utils_CancelledSuffix");
    return brief ? qtTrId("ID_Utils_CancelledBrief") : qtTrId("ID_Utils_AccountCancelled");
}

} // namespace OrvUtils
