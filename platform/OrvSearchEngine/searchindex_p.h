#pragma once

#include "clusterinfo.h"
#include "orvsearchinfodata.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <vector>

namespace OrvSearch {

// Folds case one UTF-16 unit (or surrogate pair) at a time, the way
// QString's case-insensitive search compares, so positions found in the
// folded text are positions in the original.
QString foldCase(const QString &text);

// One searchable field of every entry of one kind, folded and joined into
// one text, so that a single scan finds every entry whose value contains a
// needle.
class FoldedColumn
{
public:
    struct Hit
    {
        int entry;
        int position;
    };
    using Hits = std::vector<Hit>;

    FoldedColumn();
    // The next entry's value, folded already (empty for an entry that
    // cannot be found through this field).
    void appendFolded(const QString &folded);
    int count() const { return int(m_starts.size()) - 1; }
    void clear();
    // Entries whose value contains the folded needle, in entry order, each
    // with the first position.
    void find(const QString &needle, Hits &hits) const;
    // The same, looking only at the entries of candidates (in entry order).
    void findAmong(const QString &needle, const Hits &candidates, Hits &hits) const;

private:
    QString m_text;
    std::vector<int> m_starts;
};

// The engines' data, ready to search, and the matches of the last text.
//
// Reading the engines is the costly part (their records are pointers to
// pointers), so each cluster and staff member is read once, folded, and
// read again only when an engine says it changed; the columns that a
// search scans are then rejoined from what is kept, without touching the
// engines. What a text found is kept as plain results; records are made
// only for what a caller asks for (a page, or every match of a flat search,
// which is kept for the next caller of the same text).
class SearchIndex
{
public:
    using Records = QVector<OrvEngine::OrvSearchInfoData>;

    // Reads the contacts engine and the school chart.
    SearchIndex();

    // What an engine announced; read again at the next search.
    void clustersChanged(const std::vector<OrvEngine::ClusterID> &clusters);
    void usersChanged(const std::vector<quint64> &uids);
    void contactsChanged();
    void schoolChartChanged();

    // A count of -1 means every record from offset on.
    Records assistants(const QString &text);
    Records friends(const QString &text);
    Records userInfo(const QString &text, int offset, int count);
    int clusterCount(const QString &text);
    Records clusterNames(const QString &text);
    Records employees(const QString &text, int offset, int count);
    Records employees(const QString &text, quint64 schoolId, int offset, int count);
    QMap<quint64, int> employeeCounts(const QString &text);

private:
    // Each entry keeps the record of what it is, which every result for it
    // shares, and the texts that are searched, folded.
    // Members are most of the entries and seldom found, so their record is
    // made the first time one is.
    struct MemberEntry
    {
        quint64 uid = 0;
        QString userName;
        // The member's nickname in the class; shown, and searched, instead
        // of the user's name when set.
        QString alias;
        QString foldedShown;
        mutable std::optional<OrvEngine::OrvSearchInfoData> record;
    };
    // Every cluster of the contacts engine, in its order, searchable or not,
    // so that a cluster read again keeps its place.
    struct ClusterEntry
    {
        enum Kind { Ignored, Friend, Class, Assistant };

        OrvEngine::ClusterID id;
        Kind kind = Ignored;
        // A friend's uid.
        quint64 uid = 0;
        OrvEngine::OrvSearchInfoData record;
        QString foldedName;
        QString foldedAlias;
        // A friend's searchable telephone number.
        QString telephone;
        std::vector<MemberEntry> members;
    };
    struct EmployeeEntry
    {
        quint64 schoolId = 0;
        OrvEngine::OrvSearchInfoData record;
        QString foldedName;
        QString telephone;
    };
    struct MemberRef
    {
        int classRow;
        int member;
    };

    // One result before it is a record: a row of its kind and where each of
    // its fields matched (-1: not at all).
    struct Result
    {
        int row;
        int at[3];
    };
    using Results = std::vector<Result>;

    struct Matches
    {
        QString needle;
        FoldedColumn::Hits friendName, friendAlias, friendTelephone;
        FoldedColumn::Hits className, classAlias, classNumber, member;
        FoldedColumn::Hits assistant;
        FoldedColumn::Hits employeeName, employeeTelephone;

        // Made when first asked for. In the class search a member's result
        // has row -1 - its member row.
        bool hasFriends = false, hasUserInfo = false, hasEmployees = false;
        Results friendResults, userInfoResults, employeeResults;
        int clusterCount = 0;
        QMap<quint64, int> employeeCounts;
        QHash<quint64, std::vector<int>> employeesBySchool;
        bool hasFriendRecords = false, hasClusterNames = false, hasEmployeeRecords = false;
        Records friendRecords, clusterNames, employeeRecords;
    };

    ClusterEntry readCluster(const OrvEngine::ClusterInfoPtr &cluster) const;
    void readFriend(ClusterEntry &entry, const OrvEngine::ClusterInfo &cluster) const;
    MemberEntry readMember(quint64 uid, const QString &nickname) const;
    const OrvEngine::OrvSearchInfoData &memberRecord(const MemberEntry &member,
                                                     const ClusterEntry &owner) const;
    void readContacts();
    void readSchoolChart();
    void applyChanges();
    void layOut();
    Matches &matches(const QString &text);
    void findFriends(Matches &m) const;
    void findUserInfo(Matches &m) const;
    void findEmployees(Matches &m) const;
    OrvEngine::OrvSearchInfoData friendRecord(const Result &result, int length) const;
    OrvEngine::OrvSearchInfoData userInfoRecord(const Result &result, int length) const;
    OrvEngine::OrvSearchInfoData employeeRecord(const Result &result, int length) const;

    quint64 m_me = 0;
    std::vector<ClusterEntry> m_clusters;
    std::vector<EmployeeEntry> m_employees;

    QSet<OrvEngine::ClusterID> m_changedClusters;
    QSet<quint64> m_changedUsers;
    bool m_contactsChanged = false;
    bool m_schoolChartChanged = false;

    // The searchable rows of each kind, and their columns, made from the
    // entries above whenever those changed.
    bool m_laidOut = false;
    std::vector<int> m_friendRows, m_classRows, m_assistantRows;
    std::vector<MemberRef> m_memberRows;
    FoldedColumn m_friendName, m_friendAlias, m_friendTelephone;
    FoldedColumn m_className, m_classAlias, m_classNumber, m_memberName;
    FoldedColumn m_assistantName;
    FoldedColumn m_employeeName, m_employeeTelephone;

    Matches m_last;
};

} // namespace OrvSearch
