#pragma once

#include "orvcommon_export.h"

#include <QString>

// The translation of a text id ("ID_<Key>" or "ID_<context>_<Key>") from
// the catalogues the client installed; the id itself when none has it.
ORVCOMMON_EXPORT QString textById(const char *id);
