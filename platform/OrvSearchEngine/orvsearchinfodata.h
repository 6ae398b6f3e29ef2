#pragma once

#include "clustermemberkey.h"

#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace OrvEngine {

class OrvSearchInfoDataPrivate;

// One search result: what was found (a friend, a class, a member inside a
// class, a school staff member, an assistant), the texts it was found in,
// which of them matched and where. Header rows of a result tree are
// records too, filled in by whoever builds the tree.
//
// What was found is implicitly shared, and which fields matched and where
// is held in the record itself: every result of one contact shares one
// copy of its texts, so a search of many thousand results allocates
// nothing per result.
class OrvSearchInfoData
{
public:
    // IMPORTANT: the values travel with stored search trees and are tested
    // by number in the views; never renumber.
    enum SearchNodeType : qint32 {
        RootNode = 0,
        FriendGroupNode = 1,
        ClusterGroupNode = 2,
        SchoolGroupNode = 3,
        AssistantGroupNode = 4,
        FriendNode = 5,
        ClusterNode = 6,
        EmployeeNode = 7,
        AssistantNode = 8,
        WholeNetworkGroupNode = 9,
        WholeNetworkFriendNode = 10,
        WholeNetworkClassNode = 11,
        WholeNetworkOpenClassNode = 12,
    };

    // The fields a record matched on, as bits.
    enum SearchType {
        SearchUserName = 1,
        SearchTelephone = 2,
        SearchAliasName = 4,
        SearchMemberUserName = 8,
        SearchMemberAliasName = 16,
        SearchClusterID = 32,
        SearchCourseName = 64,
        SearchEmployeeName = 128,
        SearchEmail = 256,
        SearchClusterAliasName = 512,
    };

    OrvSearchInfoData();
    OrvSearchInfoData(const OrvSearchInfoData &other);
    OrvSearchInfoData &operator=(const OrvSearchInfoData &other);
    ~OrvSearchInfoData();

    SearchNodeType getCurrentNodeType() const;
    void setCurrentNodeType(SearchNodeType type);
    // The title of a header row, or the name a result is shown by.
    QString getCurrentDisplayName() const;
    void setCurrentDisplayName(const QString &name);

    // A user, class or school id (quint64), or a ClusterMemberKey for a
    // person found inside a class.
    QVariant getKeyValue() const;
    void setKeyValue(const QVariant &key);
    // True unless the key is a ClusterMemberKey.
    bool isKeyTypeUID() const;

    // Whether the record matched on field; getResultValue also gives the
    // value of that field (left alone when it did not match).
    bool testSearchType(SearchType field) const;
    bool getResultValue(SearchType field, QString &value) const;
    int getSearchTypes() const { return m_searchTypes; }
    void setSearchTypes(int fields) { m_searchTypes = fields; }
    void setSearchType(SearchType field, bool matched = true);
    // Marks field as matched from start to one past end, counted in the
    // field's text; its position string is then "start,end;".
    void setMatch(SearchType field, int start, int end);

    // The texts of what was found. A telephone is the number without its
    // country code.
    QString getSrcUserName() const;
    void setSrcUserName(const QString &name);
    QString getSrcAliasName() const;
    void setSrcAliasName(const QString &alias);
    QString getSrcUserTelephone() const;
    void setSrcUserTelephone(const QString &telephone);
    QString getSrcUserEmail() const;
    void setSrcUserEmail(const QString &email);
    QString getSrcCourseName() const;
    void setSrcCourseName(const QString &name);
    QString getSrcCourseAliasName() const;
    void setSrcCourseAliasName(const QString &alias);
    QStringList getSrcDepartmentNames() const;
    void setSrcDepartmentNames(const QStringList &names);

    // The class (or single chat, for a friend) the record belongs to.
    quint64 getSrcClusterID() const;
    void setSrcClusterID(quint64 id);
    quint64 getSrcEmployeeSid() const;
    void setSrcEmployeeSid(quint64 schoolId);
    quint64 getSrcEmployeeUid() const;
    void setSrcEmployeeUid(quint64 uid);

    // Where a field matched: "start,end;" items, end one past the last
    // matched character, counted in the field's own text. A member's name
    // and alias inside a class use the user-name and alias strings.
    QString getSearchUserNamePostionString() const;
    void setSearchUserNamePostionString(const QString &positions);
    QString getSearchAliasNamePostionString() const;
    void setSearchAliasNamePostionString(const QString &positions);
    QString getSearchTelephonePostionString() const;
    void setSearchTelephonePostionString(const QString &positions);
    QString getSearchEmailPostionString() const;
    void setSearchEmailPostionString(const QString &positions);
    QString getSearchCourseNamePostionString() const;
    void setSearchCourseNamePostionString(const QString &positions);
    QString getSearchClusterAliasNamePostionString() const;
    void setSearchClusterAliasNamePostionString(const QString &positions);
    QString getSearchClusterIDPostionString() const;
    void setSearchClusterIDPostionString(const QString &positions);
    QString getSearchEmployeePostion() const;
    void setSearchEmployeePostion(const QString &positions);

private:
    enum PositionField {
        UserNamePositions,
        AliasNamePositions,
        TelephonePositions,
        EmailPositions,
        CourseNamePositions,
        ClusterAliasNamePositions,
        ClusterIDPositions,
        EmployeePositions,
        PositionFieldCount
    };
    static PositionField positionField(SearchType field);
    QString positionString(PositionField field) const;
    void setPositionString(PositionField field, const QString &positions);

    QSharedDataPointer<OrvSearchInfoDataPrivate> d;
    int m_searchTypes = 0;
    // A field whose positions were given as text keeps them in d, and its
    // bit is set here.
    int m_textPositions = 0;
    qint32 m_matchStart[PositionFieldCount];
    qint32 m_matchEnd[PositionFieldCount];
};

using OrvSearchInfoDatas = QVector<OrvSearchInfoData>;

} // namespace OrvEngine

Q_DECLARE_TYPEINFO(OrvEngine::OrvSearchInfoData, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(OrvEngine::OrvSearchInfoData)
