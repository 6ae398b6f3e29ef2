#pragma once

#include "orvcommon_export.h"

#include "contacts/orvsearchdatabase.h"

#include "orvsearchinfodata.h"

#include <QAbstractItemModel>
#include <QMap>
#include <QVector>

class OrvSearchNormalData;

// The client's global search list: the grouped result tree of a search
// laid out as one flat list. Every top-level node is a row followed by
// its children; a collapsed friend, class or school group shows three
// children and a "More" row. The rows are painted and pressed through
// ContactsSearchDelegate, which reads a row's node from the index's
// internal pointer (null for a "More" row) and calls the expand setters.
//
// Every change, a search, an expanded group or a further page of results,
// is announced as a model reset.
class ORVCOMMON_EXPORT ContactsSearchModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    using Node = OrvSearchNode<OrvEngine::OrvSearchInfoData>;

    enum SearchRole {
        // "FriendMore", "CourseMore" or "EmployeeMore" for the "More" row of
        // a collapsed group.
        SearchMoreTypeRole = Qt::UserRole + 1,
        // The school id (quint64) of an "EmployeeMore" row.
        SearchMoreSchoolIdRole = Qt::UserRole + 2,
    };

    explicit ContactsSearchModel(QObject *parent = nullptr);
    ~ContactsSearchModel() override;

    // Runs the search and lays the new results out. Expanded groups stay
    // expanded across searches.
    void search(const QString &text);

    // The whole-network header is always there, so a search that finds
    // nothing is not empty.
    bool isSearchResultEmpty() const;
    bool hasAssistantNode() const;
    // The counts of the last search, for the group headers.
    int getFrineTotalCount() const { return m_friendTotalCount; }
    int getClusterTotalCount() const { return m_clusterTotalCount; }
    QMap<quint64, int> getEmployeeTotalCount() const { return m_employeeTotalCount; }

    void setFriendClickedExpandVisible(bool visible);
    void setCourseClickedExpandVisible(bool visible);
    // A school that no search has reported is ignored.
    void setEmployeeClickedExpandVisible(quint64 schoolId, bool visible);
    void setEmployeeClickedExpandVisible(bool visible);

    // Paging by scroll position, value being the list's scroll position in
    // percent of its range. Loads the next page of an expanded group that
    // has more results once the list is within 5 points of that group's
    // end; staff before classes. True when a page was loaded.
    bool setCurrentChangedValue(float value);
    bool setCurrentChangedValueEmployee(float value);

    QModelIndex index(int row, int column,
                      const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    enum RowKind { NodeRow, FriendMoreRow, CourseMoreRow, EmployeeMoreRow };
    struct Row
    {
        Node *node = nullptr;
        RowKind kind = NodeRow;
        quint64 schoolId = 0;
    };

    // The scroll position, in percent, from which the next page of
    // classes (of one school's staff) is loaded.
    float calcCurrentValue() const;
    float calcCurrentValueEmployee(quint64 schoolId) const;
    float threshold(bool bySchool, quint64 schoolId) const;

    Node *root() const;
    bool isCollapsed(const Node *node) const;
    void layoutRows();

    OrvSearchNormalData *m_searchData;
    bool m_friendExpanded = false;
    bool m_courseExpanded = false;
    QMap<quint64, bool> m_schoolExpanded;
    int m_friendTotalCount = 0;
    int m_clusterTotalCount = 0;
    int m_loadedClusterCount = 0;
    QMap<quint64, int> m_employeeTotalCount;
    QMap<quint64, int> m_loadedEmployeeCount;
    // The rows as laid out at the last reset; every change of the tree or
    // of the expanded groups happens inside a reset that renews them.
    QVector<Row> m_rows;
};
