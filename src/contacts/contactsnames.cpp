/*
 * Resolves display names, asking the ContactsEngine singleton afresh on each call and caching
 * nothing here. clusterName alone works purely from the record it is handed.
 */
#include "contacts/contactsnames_p.h"

#include "contactsengine.h"

#include <QFont>
#include <QFontMetrics>

namespace ContactsNames {

QString clusterName(const OrvEngine::ClusterInfo &cluster)
{
    const OrvEngine::ClusterUserConfigPtr &config = cluster.userConfig();
    // An alias that is set but empty falls through to the cluster's own name.
    if (config && !config->alias().isEmpty())
        return config->alias();
    return cluster.name();
}

QString peerName(const OrvEngine::ClusterID &chat, bool *unavailable)
{
    return OrvEngine::ContactsEngine::instance()->singleChatPeerName(unavailable, chat, false);
}

QString fallbackName(const OrvEngine::ClusterID &id)
{
    return QString::fromStdString(OrvEngine::ContactsEngine::instance()->fallbackNameById(id));
}

QString peerOrFallbackName(const OrvEngine::ClusterID &chat, bool *unavailable)
{
    const QString name = peerName(chat, unavailable);
    // Only peerName receives the flag, so taking the fallback leaves unavailable as that call left
    // it.
    return name.isEmpty() ? fallbackName(chat) : name;
}

QString composedName(const OrvEngine::ClusterID &group)
{
    QFont font;
    // Text width depends on the font, so this size and the 194 limit below belong together.
    font.setPixelSize(14);
    return OrvEngine::ContactsEngine::instance()->composedClusterName(group, QFontMetrics(font),
                                                                      194);
}

QString friendAlias(quint64 uid, quint64 currentUid)
{
    const OrvEngine::ClusterInfoPtr single
            = OrvEngine::ContactsEngine::instance()->singleClusterByUid(uid);
    // The null check must come first, as the later tests dereference single.
    if (single && single->isValid(currentUid) && single->isFriendly() && single->userConfig())
        return single->userConfig()->alias();
    return QString();
}

} // namespace ContactsNames
