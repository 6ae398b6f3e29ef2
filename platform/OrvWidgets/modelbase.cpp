/*
 * Defines the virtual destructor that lets a model be deleted through a ModelBase pointer.
 */
#include "modelbase.h"

ModelBase::~ModelBase() = default;
