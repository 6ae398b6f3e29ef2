/*
 * Defines the logging category that the image preview code writes to.
 */
#include "imageview/imageviewlogging_p.h"

Q_LOGGING_CATEGORY(lcImageView, "orv.imageview")
