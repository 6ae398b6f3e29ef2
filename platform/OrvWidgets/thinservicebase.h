#pragma once

// The smallest base of the client's services: something a view model can
// hold without knowing what it serves.
class ThinServiceBase
{
public:
    virtual ~ThinServiceBase();
};
