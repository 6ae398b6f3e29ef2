#pragma once

#include "orvnetworktask.h"

#include <QString>
#include <QVariantMap>

#include <memory>

// Makes POST tasks to full addresses (the other helpers post to paths on
// the client's server). Tasks start only when run.
class OrvNetworkUtil
{
public:
    static OrvNetworkUtil &instance();

    // The parameters URL-encoded.
    std::shared_ptr<OrvNetworkTask> getPostByUrlEncodeTask(const QString &url,
                                                           const QMap<QString, QVariant> &params);
    // The parameters sent as one JSON object.
    std::shared_ptr<OrvNetworkTask> getPostByJsonTask(const QString &url,
                                                      const QMap<QString, QVariant> &params);

private:
    OrvNetworkUtil() = default;
};
