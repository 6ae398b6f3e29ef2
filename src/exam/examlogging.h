#pragma once

#include <QLoggingCategory>

// "orv.exam": exam answer images, their uploads and the phone upload panel.
Q_DECLARE_LOGGING_CATEGORY(lcExam)
