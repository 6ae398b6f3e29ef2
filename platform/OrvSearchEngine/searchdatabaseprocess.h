#pragma once

#include "orvsearchinfodata.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

namespace OrvSearch {
class SearchIndex;
}

// The search engine. Every operation is synchronous and appends its records
// to the vector it is given, in the engine's order (the order in which the
// other engines list what was found), and matches a text anywhere inside a
// field, ignoring case; an empty text matches nothing.
//
// What it searches comes from the other engines: friends (friendly single
// chats) by name, alias and telephone; classes and groups by name, alias
// and number, and their members by the name the class shows for them;
// course assistants by name; school staff by name and telephone. A
// telephone whose owner hid it from searches, or of a cancelled account,
// is not searched. What the engines announce through their change signals
// is read again at the next search; DataSetLoader, which announces
// nothing, has the whole index rebuilt (invalidate).
//
// Tests may script what the engine answers for one text
// (setScriptedResults); paging and counting then work over the script.
class SearchDataBaseProcess : public QObject
{
    Q_OBJECT
public:
    using Records = QVector<OrvEngine::OrvSearchInfoData>;

    static SearchDataBaseProcess *getInstance();
    ~SearchDataBaseProcess() override;

    // Assistants of courses whose name matches.
    void searchAssistantNameInfo(const QString &text, Records &records);
    // All matching friends; returns their number.
    int getFriendCount(const QString &text, Records &records);
    // The number of classes that searchUserInfo reports on (matched
    // themselves or through a member).
    int getCluseterCount(const QString &text);
    // The class search, one page at a time: a class that matched is
    // followed by the members found inside it; a class found through its
    // members only has just their records (getSrcClusterID gives the
    // class). The first form is the first page; the second starts after
    // offset records.
    void searchUserInfo(const QString &text, Records &records);
    void searchUserInfo(const QString &text, int offset, Records &records);
    // School id to the number of matching staff of that school.
    void getEmployeeCount(const QString &text, QMap<quint64, int> &counts);
    // Staff of every school (schools in the chart's order), one page from
    // offset; the staff of one school, one page from offset; and every
    // match at once.
    void searchEmployeeInfo(const QString &text, int offset, Records &records);
    void searchEmployeeInfo(const QString &text, quint64 schoolId, int offset, Records &records);
    void searchEmployeeInfo(const QString &text, Records &records);
    // Every class that matched by itself (no member records).
    void searchClusterNameInfo(const QString &text, Records &records);
    // Members of the class courseId who are among uids and whose name in
    // that class matches.
    void searchClusterMemberInfo(const QString &text, quint64 courseId,
                                 const QVector<quint64> &uids, Records &records);

    // Records per page of the paged operations.
    static constexpr int DefaultPageSize = 30;
    int pageSize() const { return m_pageSize; }
    void setPageSize(int size);

    // The other engines changed all over: read them afresh at the next
    // search.
    void invalidate();

    // What the engine answers for one text instead of searching. Counts
    // left at -1 (or empty) are those of the records given.
    struct ScriptedResults
    {
        Records assistants;
        Records friends;
        int friendCount = -1;
        Records userInfo;
        int clusterCount = -1;
        Records employees;
        QMap<quint64, int> employeeCounts;
        Records clusterNames;
        Records clusterMembers;
    };
    void setScriptedResults(const QString &text, const ScriptedResults &results);
    void clearScriptedResults();

    // Each operation called since the last clearCalls, as
    // "name(argument, ...)".
    QStringList calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    SearchDataBaseProcess();
    void record(const QString &call) { m_calls.append(call); }
    const ScriptedResults *script(const QString &text) const;
    OrvSearch::SearchIndex &index();
    Records page(const Records &all, int offset) const;

    std::unique_ptr<OrvSearch::SearchIndex> m_index;
    QHash<QString, ScriptedResults> m_scripts;
    QStringList m_calls;
    int m_pageSize = DefaultPageSize;
};
