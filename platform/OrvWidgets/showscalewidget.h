#pragma once

#include <QLabel>

// The zoom badge of the image views: the scale as a percentage in a dark
// rounded box, shown for a moment after each zoom step.
class ShowScaleWidget : public QLabel
{
    Q_OBJECT
public:
    explicit ShowScaleWidget(QWidget *parent = nullptr);

    // Values outside the range are shown at its ends.
    void setMinScale(double scale) { m_minScale = scale; }
    void setMaxScale(double scale) { m_maxScale = scale; }
    double minScale() const { return m_minScale; }
    double maxScale() const { return m_maxScale; }
    double scale() const { return m_scale; }

public Q_SLOTS:
    void updateScale(double scale);
    // The same, under the name the annotation canvases connect.
    void showScale(double scale) { updateScale(scale); }

private:
    double m_minScale = 0.0;
    double m_maxScale = 100.0;
    double m_scale = 1.0;
};
