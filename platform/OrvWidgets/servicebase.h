#pragma once

#include "thinservicebase.h"

#include <QFuture>
#include <QFutureInterface>
#include <QObject>

// A service object of the view / model / view-model pattern: it says
// through a future when its data is ready for the view.
class ServiceBase : public QObject, public ThinServiceBase
{
    Q_OBJECT
public:
    explicit ServiceBase(QObject *parent = nullptr);
    ~ServiceBase() override;

    QFuture<void> getDataReadyFuture() const;

protected:
    // Called once the service can hand out its data; later calls change
    // nothing.
    void completeDataReady();

private:
    mutable QFutureInterface<void> m_dataReady;
};
