#pragma once

#include "startup/popupssrategybaseitem.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

namespace OrvEngine {
class LoginObject;
}

// The start-up chain over the stand-in engines, as a client has it right
// after a new login: fresh items, engines and settings with nothing
// reported yet.
namespace PopupChainFixture {

// Releases the chain, deletes its items, resets the engines and the
// settings, sets the login object (may be null) and builds new items.
void newLogin(OrvEngine::LoginObject *login = nullptr);
PopupsSrategyBaseItem *item(PopupsSrategyBaseItem::PopupsSrategyType type);
PopupsSrategyBaseItem *item(int type);

// The raw flags of an item, as the chain and the item itself set them.
struct Flags
{
    bool triggered = false;
    bool active = false;
    bool calledDoit = false;
    bool canReset = true;
};
Flags flags(PopupsSrategyBaseItem *item);
void setFlags(PopupsSrategyBaseItem *item, const Flags &flags);

} // namespace PopupChainFixture

// Records the types of the chain's items in the order they receive doit,
// as one line: "1 7 9".
class DoitRecorder : public QObject
{
    Q_OBJECT
public:
    // Listens to the items of the chain as it is now.
    DoitRecorder();
    ~DoitRecorder() override;

    QString shown() const;
    void clear() { m_types.clear(); }
    void watch(PopupsSrategyBaseItem *item);

private:
    QList<int> m_types;
    QList<QMetaObject::Connection> m_connections;
};
