#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QVariantMap>

// Extra data that travels with a request between the client's modules
// without the modules in between reading it.
class OpaqueCommonPod
{
public:
    virtual ~OpaqueCommonPod() = default;

    QVariantMap values;
};

Q_DECLARE_METATYPE(QSharedPointer<OpaqueCommonPod>)
