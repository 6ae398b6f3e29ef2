#pragma once

#include <QObject>

#include <functional>

namespace OrvUtils {

// Runs call later on receiver's thread (dropped if receiver is gone by
// then). Queued calls cross threads through Qt's event queue, whose locks
// live inside Debian's uninstrumented Qt; this hand-over also passes a
// standard mutex, so the thread sanitizer sees that what the caller wrote
// before comes before the call.
void invokeQueued(QObject *receiver, std::function<void()> call);

} // namespace OrvUtils
