#pragma once

#include <QLoggingCategory>

// "orv.share": sharing into chats and the invitation dialogs.
Q_DECLARE_LOGGING_CATEGORY(lcShare)
