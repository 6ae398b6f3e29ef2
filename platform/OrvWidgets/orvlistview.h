#pragma once

#include <QListView>

// The client's list view: flat, without a frame, rows hover-highlighted by
// their delegates.
class OrvListView : public QListView
{
    Q_OBJECT
public:
    explicit OrvListView(QWidget *parent = nullptr);
    ~OrvListView() override;
};
