#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The signing helpers of the client's HTTP layer.
class HttpClient
{
public:
    // The sign of a request: its scalar parameters, sorted by name, each
    // "name=value" joined with "&", hashed (MD5, hexadecimal). Arrays and
    // texts longer than 256 characters take no part; their names go to
    // filteredOut when given.
    static QString filterOutArrayAndLongStringCalcSignKey(const QVariantMap &params,
                                                          QStringList *filteredOut = nullptr);
};
