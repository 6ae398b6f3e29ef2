#pragma once

#include "demohost.h"

#include "contacts/contactstreemodel.h"

#include "contactsengine.h"

#include <QPointer>
#include <QTimer>

#include <functional>

// The shared contacts tree builds itself on the next turn; then play the
// engines finishing their sync, as the client's do at login, and open what
// needs the tree the client would have by then (a contacts picker).
inline void withContactsTree(DemoHost &host, std::function<void(DemoHost &)> open)
{
    ContactsTreeModel *model = ContactsTreeModel::instance();
    const QPointer<DemoHost> guard(&host);
    QTimer::singleShot(0, model, [model, guard, open = std::move(open)] {
        emit OrvEngine::ContactsEngine::instance()->syncAllComplete();
        QMetaObject::invokeMethod(model, "onAllOrgSyncComplete");
        if (guard)
            open(*guard);
    });
}
