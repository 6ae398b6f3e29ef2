/*
 * Builds and destroys the login object, whose state lives in inline accessors; a parent, if given,
 * deletes it.
 */
#include "loginobject.h"

namespace OrvEngine {

LoginObject::LoginObject(QObject *parent)
    : QObject(parent)
{ }

LoginObject::~LoginObject() = default;

} // namespace OrvEngine
