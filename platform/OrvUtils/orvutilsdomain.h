#pragma once

#include <QString>

namespace OrvUtils {

// The client's public web domain, where the pages for phones and browsers
// live (short links included). https: "https://" rather than "http://";
// www: the "www." host rather than the bare domain. No trailing slash.
QString getDomainUrl(bool https, bool www);
// The bare domain ("orvedu.test" unless set); the client sets it for the
// server environment it logs in to. Safe from any thread.
void setDomain(const QString &domain);
QString domain();

} // namespace OrvUtils
