#pragma once

#include "clusterid.h"

#include <QMetaType>

#include <tuple>
#include <vector>

namespace OrvEngine {
// A batch of (school id, course id, lesson id).
using LessonTriples = std::vector<std::tuple<quint64, quint64, quint64>>;
} // namespace OrvEngine

// std::vector of a known type is a metatype by itself; the tuple is not.
Q_DECLARE_METATYPE(OrvEngine::LessonTriples)

namespace OrvEngine {

// The lists the engines pass in their signals. Queued connections and
// signal spies look argument types up by the names moc writes, so each is
// registered under that spelling too. Every engine calls this when it is
// created; calling it again does nothing.
void registerEngineMetaTypes();

} // namespace OrvEngine
