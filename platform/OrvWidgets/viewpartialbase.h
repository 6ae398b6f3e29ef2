#pragma once

#include <QFuture>
#include <QFutureInterface>

// The part of a view that its view model waits on: a future that finishes
// once the view has built all its widgets.
class ViewPartialBase
{
public:
    ViewPartialBase();
    virtual ~ViewPartialBase();

    QFuture<void> getUIInitializedFuture() const;

protected:
    // Called once at the end of the derived view's constructor; later calls
    // change nothing.
    void completeUIInitialized();

private:
    mutable QFutureInterface<void> m_uiInitialized;
};
