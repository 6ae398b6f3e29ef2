#include "orvnetworkutil.h"

#include <QUrl>

OrvNetworkUtil &OrvNetworkUtil::instance()
{
    static OrvNetworkUtil util;
    return util;
}

std::shared_ptr<OrvNetworkTask>
OrvNetworkUtil::getPostByUrlEncodeTask(const QString &url, const QMap<QString, QVariant> &params)
{
    return std::make_shared<OrvNetworkTask>(QUrl(url), params,
                                            OrvNetworkTask::Encoding::UrlEncoded);
}

std::shared_ptr<OrvNetworkTask>
OrvNetworkUtil::getPostByJsonTask(const QString &url, const QMap<QString, QVariant> &params)
{
    return std::make_shared<OrvNetworkTask>(QUrl(url), params, OrvNetworkTask::Encoding::Json);
}
