/*
 * Stores the pointers it is given without taking ownership of them.
 */
#include "viewmodelbase.h"

#include "viewbase.h"

ViewModelBase::ViewModelBase(ViewBase *view, ModelBase *model, QObject *parent,
                             ICustomedTitleBar *titleBar)
    : QObject(parent)
    , m_view(view)
    , m_model(model)
    , m_titleBar(titleBar)
{ }

ViewModelBase::~ViewModelBase() = default;

ViewBase *ViewModelBase::view() const
{
    // The downcast holds because the constructor accepts just a ViewBase; it needs the full class
    // from viewbase.h.
    return static_cast<ViewBase *>(m_view.data());
}
