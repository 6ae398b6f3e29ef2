#pragma once

#include <QColor>
#include <QWidget>

class QLineEdit;

// A colour picker: a field of hues and lightness to click in, the colour's
// hexadecimal name to type, and an OK button that hands the colour over.
class OrvColorPickerWidget : public QWidget
{
    Q_OBJECT
public:
    // scale sizes the picker; dark picks the dark look.
    OrvColorPickerWidget(double scale, QWidget *parent, bool dark);
    ~OrvColorPickerWidget() override;

    QColor currentColor() const { return m_color; }
    void setCurrentSeleteColor(const QColor &color);
    // The colour of the field at a point in the widget.
    QColor colorAt(const QPoint &point) const;
    QRect field() const;

Q_SIGNALS:
    // The user confirmed the colour.
    void colorFinish(QColor color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    double m_scale;
    QColor m_color;
    QLineEdit *m_name;
};
