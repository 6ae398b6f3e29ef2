/*
 * Stores a search result in two parts: texts, ids and key sit in a copy-on-write block reached
 * through d, while match bits and match ranges are plain members of the record. Getters read d as
 * const and leave it shared; setters go through the non-const pointer, which first copies the
 * block if another record uses it. setMatch touches only the plain members, so marking a match
 * never copies the texts. A position string has two possible sources, a stored text or a start/end
 * pair, and a bit in m_textPositions tells positionString which one counts.
 */
#include "orvsearchinfodata.h"

#include <algorithm>

namespace OrvEngine {

// QSharedData adds the reference count that tells a writing record whether it must copy first. The
// implicit copy constructor is enough for that, as each member copies itself.
class OrvSearchInfoDataPrivate : public QSharedData
{
public:
    OrvSearchInfoData::SearchNodeType nodeType = OrvSearchInfoData::RootNode;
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
    // Position strings given as text, by PositionField.
    QVector<QString> positionTexts;
};

namespace {

// Every default record shares one empty private part until it is written
// to, so trees of header rows and vectors of fresh records cost nothing.
const QSharedDataPointer<OrvSearchInfoDataPrivate> &emptyData()
{
    // The static pointer holds a reference of its own, so a record using this block is never its
    // sole owner, and its first write copies the block instead of changing it for all default
    // records.
    static const QSharedDataPointer<OrvSearchInfoDataPrivate> empty(new OrvSearchInfoDataPrivate);
    return empty;
}

} // namespace

OrvSearchInfoData::OrvSearchInfoData()
    : d(emptyData())
{
    // -1 marks a field without a range; 0 could not serve, since a match may begin at the first
    // character.
    for (int i = 0; i < PositionFieldCount; ++i) {
        m_matchStart[i] = -1;
        m_matchEnd[i] = -1;
    }
}

// Defaulted here because copying or destroying d needs the complete OrvSearchInfoDataPrivate. A
// copy shares the block but has its own ranges, so setMatch on one record does not show in the
// other.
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
    // A key that was never set also counts as a UID, because an empty QVariant has another type
    // than ClusterMemberKey.
    return d->keyValue.userType() != qMetaTypeId<ClusterMemberKey>();
}

bool OrvSearchInfoData::testSearchType(SearchType field) const
{
    return (m_searchTypes & field) != 0;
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
        // Written in decimal, as this is the one searchable field not held as text.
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

void OrvSearchInfoData::setSearchType(SearchType field, bool matched)
{
    // Changes the bit only: clearing a match leaves its range or position text in place, and the
    // position getters still return it.
    if (matched)
        m_searchTypes |= field;
    else
        m_searchTypes &= ~int(field);
}

// Maps ten match bits to eight position slots. User name and member user name share one, as do the
// two aliases, so a match set on one replaces the positions of the other. Employee names have
// their own slot, although getResultValue reads them from userName.
OrvSearchInfoData::PositionField OrvSearchInfoData::positionField(SearchType field)
{
    switch (field) {
    case SearchUserName:
    case SearchMemberUserName:
        return UserNamePositions;
    case SearchAliasName:
    case SearchMemberAliasName:
        return AliasNamePositions;
    case SearchTelephone:
        return TelephonePositions;
    case SearchEmail:
        return EmailPositions;
    case SearchCourseName:
        return CourseNamePositions;
    case SearchClusterAliasName:
        return ClusterAliasNamePositions;
    case SearchClusterID:
        return ClusterIDPositions;
    case SearchEmployeeName:
        return EmployeePositions;
    }
    return UserNamePositions;
}

void OrvSearchInfoData::setMatch(SearchType field, int start, int end)
{
    m_searchTypes |= field;
    const PositionField positions = positionField(field);
    m_matchStart[positions] = start;
    m_matchEnd[positions] = end;
    // Clearing the bit makes the new range win over an earlier text. The text itself stays in d
    // unused, since removing it could mean copying a shared block.
    m_textPositions &= ~(1 << positions);
}

// A stored text is returned as it was given; otherwise the range is formatted, so start 12 and end
// 15 give "12,15;". A field with neither gives a null string.
QString OrvSearchInfoData::positionString(PositionField field) const
{
    if (m_textPositions & (1 << field))
        return d->positionTexts.at(field);
    if (m_matchStart[field] < 0)
        return QString();
    // Made when asked for: most results are never shown.
    char buffer[32];
    // Two qint32 values of at most ten digits, a comma and a semicolon make 22 characters, so the
    // buffer cannot overflow.
    char *out = buffer;
    auto write = [&out](qint32 value) {
        char digits[12];
        int n = 0;
        // Digits come out lowest first: 120 is stored as 0, 2, 1 and then copied backwards. The
        // loop body runs once even for 0, which is therefore written as "0".
        do {
            digits[n++] = char('0' + value % 10);
            value /= 10;
        } while (value > 0);
        while (n > 0)
            *out++ = digits[--n];
    };
    write(m_matchStart[field]);
    *out++ = ',';
    // write cannot handle a minus sign. A negative start has already returned above, and a
    // negative end is raised to 0 here.
    write(std::max(m_matchEnd[field], qint32(0)));
    *out++ = ';';
    return QString::fromLatin1(buffer, int(out - buffer));
}

void OrvSearchInfoData::setPositionString(PositionField field, const QString &positions)
{
    // Sized when a block receives its first text, so blocks without texts carry no vector storage.
    // It must happen before the bit is set below, because positionString then indexes the vector
    // by field.
    if (d->positionTexts.isEmpty())
        d->positionTexts.resize(PositionFieldCount);
    d->positionTexts[field] = positions;
    m_textPositions |= 1 << field;
    m_matchStart[field] = -1;
    m_matchEnd[field] = -1;
}

// Defines a getter and setter for one text. The setter detaches a shared block even when the new
// value equals the stored one.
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
#undef ORV_SEARCH_TEXT_FIELD

#define ORV_SEARCH_POSITION_FIELD(getter, setter, field)                                           \
    QString OrvSearchInfoData::getter() const                                                      \
    {                                                                                              \
        return positionString(field);                                                              \
    }                                                                                              \
    void OrvSearchInfoData::setter(const QString &value)                                           \
    {                                                                                              \
        setPositionString(field, value);                                                           \
    }

ORV_SEARCH_POSITION_FIELD(getSearchUserNamePostionString, setSearchUserNamePostionString,
                          UserNamePositions)
ORV_SEARCH_POSITION_FIELD(getSearchAliasNamePostionString, setSearchAliasNamePostionString,
                          AliasNamePositions)
ORV_SEARCH_POSITION_FIELD(getSearchTelephonePostionString, setSearchTelephonePostionString,
                          TelephonePositions)
ORV_SEARCH_POSITION_FIELD(getSearchEmailPostionString, setSearchEmailPostionString, EmailPositions)
ORV_SEARCH_POSITION_FIELD(getSearchCourseNamePostionString, setSearchCourseNamePostionString,
                          CourseNamePositions)
ORV_SEARCH_POSITION_FIELD(getSearchClusterAliasNamePostionString,
                          setSearchClusterAliasNamePostionString, ClusterAliasNamePositions)
ORV_SEARCH_POSITION_FIELD(getSearchClusterIDPostionString, setSearchClusterIDPostionString,
                          ClusterIDPositions)
ORV_SEARCH_POSITION_FIELD(getSearchEmployeePostion, setSearchEmployeePostion, EmployeePositions)

#undef ORV_SEARCH_POSITION_FIELD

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

// For scripted employees, SearchDataBaseProcess counts and filters by this id, so a record left
// without one falls under school 0.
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
