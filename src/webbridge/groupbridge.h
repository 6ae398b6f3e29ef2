#pragma once

#include "orvcommon_export.h"

#include "clusterid.h"
#include "orvwebbridge.h"

#include <QJsonObject>
#include <QString>

#include <tuple>

// The page object of pages about one class group: the page asks for the
// group's description. The client registers it under a name of its own
// and tells it the group with reset.
class ORVCOMMON_EXPORT GroupBridge : public OrvWebBridge
{
    Q_OBJECT
public:
    GroupBridge(OrvWebView *view, QObject *parent);
    ~GroupBridge() override;

    void reset(OrvEngine::ClusterID cluster);

    // The description of cluster from the contacts engine's record, or
    // from the course engine's course when there is no record or it has no
    // school; the flag says the course was used (or nothing was found).
    static std::tuple<QJsonObject, bool> getClusterInfoObj(OrvEngine::ClusterID cluster);

public Q_SLOTS:
    // The description of the current group as compact JSON; "{}" when
    // nothing is known.
    QString getClusterInfo();

private:
    OrvEngine::ClusterID m_cluster;
    int m_instance;
};
