#pragma once

#include "viewpartialbase.h"

#include <QWidget>

// Base of the client's views in the view / model / view-model pattern:
// a widget that says when its user interface is built.
class ViewBase : public QWidget, public ViewPartialBase
{
    Q_OBJECT
public:
    explicit ViewBase(QWidget *parent = nullptr);
    ~ViewBase() override;
};
