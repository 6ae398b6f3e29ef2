/*
 * Defines the bridges' log category; messages below info are off by default.
 */
#include "webbridgelogging.h"

Q_LOGGING_CATEGORY(lcWebBridge, "orv.webbridge", QtInfoMsg)
