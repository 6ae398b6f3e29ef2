#pragma once

#include <QObject>
#include <QtGlobal>

class QWidget;

// What modules that cannot link the share tool ask of it: sharing one
// cloud file of a chat into chats the user picks. The share tool implements
// it; find it in the plug-in pool by this interface.
class IShareToChatToolService
{
public:
    // False when the user picked no chat.
    virtual bool shareSingleImCloudFile(quint64 fileId, QWidget *parent) = 0;

protected:
    // Never deleted through the interface: the provider owns itself.
    ~IShareToChatToolService() = default;
};

#define IShareToChatToolService_iid "com.orv.IShareToChatToolService"
Q_DECLARE_INTERFACE(IShareToChatToolService, IShareToChatToolService_iid)
