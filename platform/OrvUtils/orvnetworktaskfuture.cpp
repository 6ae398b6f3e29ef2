#include "orvnetworktask.h"

orv_async::Future<std::shared_ptr<OrvNetworkResult>> OrvNetworkTask::run()
{
    orv_async::Promise<std::shared_ptr<OrvNetworkResult>> promise;
    orv_async::Future<std::shared_ptr<OrvNetworkResult>> future = promise.getFuture();
    start([promise](std::shared_ptr<OrvNetworkResult> result) mutable {
        promise.setValue(std::move(result));
    });
    return future;
}
