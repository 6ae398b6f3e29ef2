#pragma once

#include "orvsearchinfodata.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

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
    // The next entry's value (any case; empty for an entry that cannot be
    // found through this field).
    void append(const QString &value);
    int count() const { return int(m_starts.size()) - 1; }
    // Entries whose value contains the folded needle, in entry order, each
    // with the first position.
    void find(const QString &needle, Hits &hits) const;
    // The same, looking only at the entries of candidates (in entry order).
    void findAmong(const QString &needle, const Hits &candidates, Hits &hits) const;
    void reserve(int entries, int characters);

private:
    QString m_text;
    std::vector<int> m_starts;
};

// The engines' data, ready to search, and the matches of the last text.
class SearchIndex
{
public:
    using Records = QVector<OrvEngine::OrvSearchInfoData>;

    // Reads the contacts engine and the school chart.
    SearchIndex();

    const Records &assistants(const QString &text);
    const Records &friends(const QString &text);
    const Records &userInfo(const QString &text);
    int clusterCount(const QString &text);
    const Records &clusterNames(const QString &text);
    const Records &employees(const QString &text);
    const Records &employees(const QString &text, quint64 schoolId);
    QMap<quint64, int> employeeCounts(const QString &text);

private:
    struct FriendEntry
    {
        quint64 clusterId;
        quint64 uid;
        QString name;
        QString alias;
        QString telephone;
    };
    struct ClusterEntry
    {
        quint64 id;
        QString name;
        QString alias;
    };
    struct MemberEntry
    {
        int cluster;
        quint64 uid;
        QString userName;
        QString alias;
    };
    struct AssistantEntry
    {
        quint64 id;
        QString name;
    };
    struct EmployeeEntry
    {
        quint64 schoolId;
        quint64 uid;
        QString name;
        QString telephone;
        QStringList departments;
    };

    struct Matches
    {
        QString needle;
        FoldedColumn::Hits friendName, friendAlias, friendTelephone;
        FoldedColumn::Hits clusterName, clusterAlias, clusterNumber, member;
        FoldedColumn::Hits assistant;
        FoldedColumn::Hits employeeName, employeeTelephone;

        // Records, made when first asked for.
        bool hasFriends = false, hasUserInfo = false, hasAssistants = false, hasEmployees = false;
        Records friends, userInfo, clusterNames, assistants, employees;
        int clusterCount = 0;
        QMap<quint64, int> employeeCounts;
        QHash<quint64, Records> employeesBySchool;
    };

    void readContacts();
    void readSchoolChart();
    Matches &matches(const QString &text);
    void buildFriends(Matches &m) const;
    void buildUserInfo(Matches &m) const;
    void buildAssistants(Matches &m) const;
    void buildEmployees(Matches &m) const;

    std::vector<FriendEntry> m_friends;
    std::vector<ClusterEntry> m_clusters;
    std::vector<MemberEntry> m_members;
    std::vector<AssistantEntry> m_assistants;
    std::vector<EmployeeEntry> m_employees;
    FoldedColumn m_friendName, m_friendAlias, m_friendTelephone;
    FoldedColumn m_clusterName, m_clusterAlias, m_clusterNumber, m_memberName;
    FoldedColumn m_assistantName;
    FoldedColumn m_employeeName, m_employeeTelephone;

    Matches m_last;
    Records m_none;
};

} // namespace OrvSearch
