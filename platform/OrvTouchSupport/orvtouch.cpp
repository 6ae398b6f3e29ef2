#include "orvtouch.h"

OrvTouch *OrvTouch::instance()
{
    static OrvTouch touch;
    return &touch;
}
