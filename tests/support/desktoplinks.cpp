/*
 * Sends URLs of the given schemes to this object's open slot until its destructor unregisters the
 * handlers.
 */
#include "desktoplinks.h"

#include <QDesktopServices>

DesktopLinks::DesktopLinks(const QStringList &schemes)
    : m_schemes(schemes)
{
    for (const QString &scheme : m_schemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

DesktopLinks::~DesktopLinks()
{
    for (const QString &scheme : m_schemes)
        QDesktopServices::unsetUrlHandler(scheme);
}
