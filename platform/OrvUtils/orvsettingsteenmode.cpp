/*
 * Keeps each teen mode switch as a setting keyed by the enum's integer value, so renumbering the
 * enum would mix up stored switches.
 */
#include "orvsettings.h"

namespace {

QString teenModeKey(TeenModeConfig config)
{
    return QStringLiteral("teenMode/%1").arg(int(config));
}

} // namespace

bool OrvSettings::isEnabledTeenModeConfig(TeenModeConfig config) const
{
    return getSetting(teenModeKey(config), false).toBool();
}

void OrvSettings::setEnabledTeenModeConfig(TeenModeConfig config, bool enabled)
{
    setSetting(teenModeKey(config), enabled);
}
