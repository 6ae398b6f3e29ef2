/*
 * Defines the logging category that the editor's sources write to, named orv.editor.
 */
#include "editor/editorlogging_p.h"

Q_LOGGING_CATEGORY(lcEditor, "orv.editor")
