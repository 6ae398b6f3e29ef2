#include "model.h"

namespace {

QPointer<Model> &current()
{
    static QPointer<Model> model;
    return model;
}

} // namespace

QPointer<Model> Model::getInstance()
{
    return current();
}

Model *Model::open()
{
    if (!current())
        current() = new Model;
    return current();
}

void Model::close()
{
    delete current().data();
}

Model::~Model() = default;
