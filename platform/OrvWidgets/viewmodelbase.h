#pragma once

#include <QObject>
#include <QPointer>

class ICustomedTitleBar;
class ModelBase;
class ViewBase;

// Ties one view to one model. Derived view models make the connections
// between the two and decide when the view gets its data.
class ViewModelBase : public QObject
{
    Q_OBJECT
public:
    ViewModelBase(ViewBase *view, ModelBase *model, QObject *parent = nullptr,
                  ICustomedTitleBar *titleBar = nullptr);
    ~ViewModelBase() override;

    // Null once the view is gone.
    ViewBase *view() const;
    ModelBase *model() const { return m_model; }
    ICustomedTitleBar *titleBar() const { return m_titleBar; }

private:
    QPointer<QObject> m_view;
    ModelBase *m_model;
    ICustomedTitleBar *m_titleBar;
};
