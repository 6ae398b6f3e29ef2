#pragma once

#include <QListWidget>

// The client's list of rows, styled like its other lists.
class OrvListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit OrvListWidget(QWidget *parent = nullptr);
    ~OrvListWidget() override;
};
