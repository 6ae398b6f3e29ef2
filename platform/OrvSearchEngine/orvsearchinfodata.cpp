#include "orvsearchinfodata.h"

namespace OrvEngine {

class OrvSearchInfoDataPrivate : public QSharedData
{
public:
    OrvSearchInfoData::SearchNodeType nodeType = OrvSearchInfoData::RootNode;
    int searchTypes = 0;
    quint64 clusterId = 0;
    quint64 employeeSid = 0;
    quint64 employeeUid = 0;
    QVariant keyValue;
    QString displayName;
    QString userName;
    QString aliasName;
    QString telephone;
    QString email;
    QString courseName;
    QString courseAliasName;
    QStringList departmentNames;
    QString userNamePositions;
    QString aliasNamePositions;
    QString telephonePositions;
    QString emailPositions;
    QString courseNamePositions;
    QString clusterAliasNamePositions;
    QString clusterIdPositions;
    QString employeePositions;
};

namespace {

// Every default record shares one empty private part until it is written
// to, so trees of header rows and vectors of fresh records cost nothing.
const QSharedDataPointer<OrvSearchInfoDataPrivate> &emptyData()
{
    static const QSharedDataPointer<OrvSearchInfoDataPrivate> empty(new OrvSearchInfoDataPrivate);
    return empty;
}

} // namespace

OrvSearchInfoData::OrvSearchInfoData()
    : d(emptyData())
{ }

OrvSearchInfoData::OrvSearchInfoData(const OrvSearchInfoData &other) = default;
OrvSearchInfoData &OrvSearchInfoData::operator=(const OrvSearchInfoData &other) = default;
OrvSearchInfoData::~OrvSearchInfoData() = default;

OrvSearchInfoData::SearchNodeType OrvSearchInfoData::getCurrentNodeType() const
{
    return d->nodeType;
}

void OrvSearchInfoData::setCurrentNodeType(SearchNodeType type)
{
    d->nodeType = type;
}

QString OrvSearchInfoData::getCurrentDisplayName() const
{
    return d->displayName;
}

void OrvSearchInfoData::setCurrentDisplayName(const QString &name)
{
    d->displayName = name;
}

QVariant OrvSearchInfoData::getKeyValue() const
{
    return d->keyValue;
}

void OrvSearchInfoData::setKeyValue(const QVariant &key)
{
    d->keyValue = key;
}

bool OrvSearchInfoData::isKeyTypeUID() const
{
    return d->keyValue.userType() != qMetaTypeId<ClusterMemberKey>();
}

bool OrvSearchInfoData::testSearchType(SearchType field) const
{
    return (d->searchTypes & field) != 0;
}

bool OrvSearchInfoData::getResultValue(SearchType field, QString &value) const
{
    if (!testSearchType(field))
        return false;
    switch (field) {
    case SearchUserName:
    case SearchMemberUserName:
    case SearchEmployeeName:
        value = d->userName;
        break;
    case SearchAliasName:
    case SearchMemberAliasName:
        value = d->aliasName;
        break;
    case SearchTelephone:
        value = d->telephone;
        break;
    case SearchEmail:
        value = d->email;
        break;
    case SearchClusterID:
        value = QString::number(d->clusterId);
        break;
    case SearchCourseName:
        value = d->courseName;
        break;
    case SearchClusterAliasName:
        value = d->courseAliasName;
        break;
    }
    return true;
}

int OrvSearchInfoData::getSearchTypes() const
{
    return d->searchTypes;
}

void OrvSearchInfoData::setSearchTypes(int fields)
{
    d->searchTypes = fields;
}

void OrvSearchInfoData::setSearchType(SearchType field, bool matched)
{
    if (matched)
        d->searchTypes |= field;
    else
        d->searchTypes &= ~int(field);
}

#define ORV_SEARCH_TEXT_FIELD(getter, setter, member)                                              \
    QString OrvSearchInfoData::getter() const                                                      \
    {                                                                                              \
        return d->member;                                                                          \
    }                                                                                              \
    void OrvSearchInfoData::setter(const QString &value)                                           \
    {                                                                                              \
        d->member = value;                                                                         \
    }

ORV_SEARCH_TEXT_FIELD(getSrcUserName, setSrcUserName, userName)
ORV_SEARCH_TEXT_FIELD(getSrcAliasName, setSrcAliasName, aliasName)
ORV_SEARCH_TEXT_FIELD(getSrcUserTelephone, setSrcUserTelephone, telephone)
ORV_SEARCH_TEXT_FIELD(getSrcUserEmail, setSrcUserEmail, email)
ORV_SEARCH_TEXT_FIELD(getSrcCourseName, setSrcCourseName, courseName)
ORV_SEARCH_TEXT_FIELD(getSrcCourseAliasName, setSrcCourseAliasName, courseAliasName)
ORV_SEARCH_TEXT_FIELD(getSearchUserNamePostionString, setSearchUserNamePostionString,
                      userNamePositions)
ORV_SEARCH_TEXT_FIELD(getSearchAliasNamePostionString, setSearchAliasNamePostionString,
                      aliasNamePositions)
ORV_SEARCH_TEXT_FIELD(getSearchTelephonePostionString, setSearchTelephonePostionString,
                      telephonePositions)
ORV_SEARCH_TEXT_FIELD(getSearchEmailPostionString, setSearchEmailPostionString, emailPositions)
ORV_SEARCH_TEXT_FIELD(getSearchCourseNamePostionString, setSearchCourseNamePostionString,
                      courseNamePositions)
ORV_SEARCH_TEXT_FIELD(getSearchClusterAliasNamePostionString,
                      setSearchClusterAliasNamePostionString, clusterAliasNamePositions)
ORV_SEARCH_TEXT_FIELD(getSearchClusterIDPostionString, setSearchClusterIDPostionString,
                      clusterIdPositions)
ORV_SEARCH_TEXT_FIELD(getSearchEmployeePostion, setSearchEmployeePostion, employeePositions)

#undef ORV_SEARCH_TEXT_FIELD

QStringList OrvSearchInfoData::getSrcDepartmentNames() const
{
    return d->departmentNames;
}

void OrvSearchInfoData::setSrcDepartmentNames(const QStringList &names)
{
    d->departmentNames = names;
}

quint64 OrvSearchInfoData::getSrcClusterID() const
{
    return d->clusterId;
}

void OrvSearchInfoData::setSrcClusterID(quint64 id)
{
    d->clusterId = id;
}

quint64 OrvSearchInfoData::getSrcEmployeeSid() const
{
    return d->employeeSid;
}

void OrvSearchInfoData::setSrcEmployeeSid(quint64 schoolId)
{
    d->employeeSid = schoolId;
}

quint64 OrvSearchInfoData::getSrcEmployeeUid() const
{
    return d->employeeUid;
}

void OrvSearchInfoData::setSrcEmployeeUid(quint64 uid)
{
    d->employeeUid = uid;
}

} // namespace OrvEngine
