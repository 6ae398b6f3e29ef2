#pragma once

#include "orvcommon_export.h"

#include "contacts/orvsearchdatabase.h"

#include "orvsearchinfodata.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QVector>

#include <vector>

// Turns a search text into a result tree over the search engine's records.
// Mode 0 builds the grouped tree of the search list: assistants, friends,
// classes (with the members found inside each), the staff of each school
// and the whole-network entries, with counts and paging. The other modes
// put the records of friends, classes, staff or the members of one course
// flat under the root, for the contacts filter proxy to look rows up in.
class ORVCOMMON_EXPORT OrvSearchNormalData : public QObject,
                                             public OrvSearchDataBase<OrvEngine::OrvSearchInfoData>
{
    Q_OBJECT
public:
    using Record = OrvEngine::OrvSearchInfoData;

    // Which searches a setSearchUserData runs; the flat ones can be
    // combined and run in the order 4, 1, 2, 8.
    enum SearchModeType {
        SearchModeAll = 0,
        SearchModeFriend = 1,
        SearchModeCourse = 2,
        SearchModeCustomMember = 4,
        SearchModeEmployee = 8,
    };

    // The whole-network entries a text gets (testSearchWholeNetworkNode).
    enum WholeNetworkFlag {
        WholeNetworkFriend = 1,
        WholeNetworkClass = 2,
        WholeNetworkOpenClass = 4,
    };

    explicit OrvSearchNormalData(QObject *parent = nullptr);
    ~OrvSearchNormalData() override;

    // Take effect at the next setSearchUserData.
    void setSearchModeType(int mode);
    void setCourseIdFilter(quint64 courseId);
    void setUidFilter(const std::vector<quint64> &uids);

    Node *getRootNode() const { return m_pRoot; }
    int getFrineTotalCount() const { return m_friendTotalCount; }
    int getClusterTotalCount() const { return m_clusterTotalCount; }
    int getCurrentClusterMemberCount() const { return m_currentClusterMemberCount; }
    QMap<quint64, int> getEmployeeTotalCount() const { return m_employeeTotalCount; }
    QMap<quint64, int> getCurrentEmployeeMemberCount() const
    {
        return m_currentEmployeeMemberCount;
    }

    // The next page of class results, and of the staff of one school, into
    // the current grouped tree.
    void updateClusterMember();
    void updateEmployeeMember(quint64 schoolId);

protected:
    virtual void initNodes();
    virtual void processSearchWholeNetwork(const QString &text, Node *header, int flags);
    void callbackSearchFunction(const QString &text, Node *root, bool flag) override;

    int testSearchWholeNetworkNode(const QString &text);
    void removeNode(Node *parent, Node *child);
    QList<Node *> findChildByClusterID(Node *node, quint64 clusterId);
    Node *findNodeByClusterID(Node *node, quint64 id);

private:
    void processAllSearch(const QString &text, Node *root);
    void processFirendOnlySearch(const QString &text, Node *root);
    void processCourseOnlySearch(const QString &text, Node *root);
    void processCustomMemberOnlySearch(const QString &text, Node *root);
    void processEmployeeMemberOnlySearch(const QString &text, Node *root);
    void processEmployeeSearch(const QString &text, Node *root);
    Node *findEmployeeNode(quint64 schoolId);

    void placeClusterRecord(const Record &record, bool aliasMakesRow);
    void placeEmployeeRecord(const Record &record, Node *root, bool count);

    Node *m_pClusterGroupNode = nullptr;
    int m_friendTotalCount = 0;
    int m_clusterTotalCount = 0;
    int m_currentClusterMemberCount = 0;
    int m_fetchedClusterRecordCount = 0;
    QMap<quint64, int> m_employeeTotalCount;
    QMap<quint64, int> m_currentEmployeeMemberCount;
    QMap<quint64, Node *> m_schoolGroupNodes;
    QMap<quint64, Node *> m_clusterRowNodes;
    int m_searchMode = SearchModeAll;
    QVector<quint64> m_uidFilter;
    quint64 m_courseIdFilter = 0;
};
