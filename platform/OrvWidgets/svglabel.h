#pragma once

#include <QLabel>

// The client's label that renders the SVG images of its rich text sharply
// at any pixel ratio. Here a plain label: Qt draws the images itself.
class SvgLabel : public QLabel
{
    Q_OBJECT
public:
    explicit SvgLabel(QWidget *parent = nullptr);
    ~SvgLabel() override;
};
