/*
 * Defines the one logging category that the exam sources share.
 */
#include "exam/examlogging.h"

Q_LOGGING_CATEGORY(lcExam, "orv.exam")
