#pragma once

// The model half of the view / model / view-model pattern, as the view
// model sees it.
class ModelBase
{
public:
    virtual ~ModelBase();
};
