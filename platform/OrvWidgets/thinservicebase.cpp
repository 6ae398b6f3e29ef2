/*
 * Defines the virtual destructor that lets services be deleted through this base.
 */
#include "thinservicebase.h"

ThinServiceBase::~ThinServiceBase() = default;
