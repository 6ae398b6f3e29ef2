/*
 * Builds the process-wide relay on first use; callers must not delete it.
 */
#include "prscrnproxy.h"

PrScrnProxy *PrScrnProxy::instance()
{
    static PrScrnProxy proxy;
    return &proxy;
}
