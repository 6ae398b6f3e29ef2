/*
 * Tells known target types from unknown ones and turns an identity into text or a QVariant.
 */
#include "clusterid.h"

namespace OrvEngine {

bool ClusterID::isUnknowType() const
{
    switch (type) {
    case ClusterTypeClass:
    case ClusterTypeUser:
    case ClusterTypeGroup:
    case ClusterTypeCourse:
    case ClusterTypeSystem:
    case ClusterTypeSchoolStaff:
    case ClusterTypeOrgMember:
    case ClusterTypeContactsGroup:
        return false;
    // A new ClusterType has to be added to the cases above, or it counts as unknown.
    default:
        return true;
    }
}

QString ClusterID::toString() const
{
    return QStringLiteral("%1_%2").arg(id).arg(type);
}

ClusterID::operator QVariant() const
{
    return QVariant::fromValue(*this);
}

} // namespace OrvEngine
