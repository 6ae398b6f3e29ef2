#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QToolButton;

// The settings part of a font box: shapes (pens only), sizes, a palette of
// twelve colours with a more-colours button (index 12) and line styles
// (pens only). Buttons are made checkable and kept in exclusive groups; a
// click announces the change, setters do not.
class OrvFontWidget : public QWidget
{
    Q_OBJECT
public:
    // The more-colours button's index in the colour row.
    static constexpr int MoreColorsIndex = 12;
    // The palette, index 0 to 11; 4 is the client's starting red.
    static QColor paletteColor(int index);

    // penMode: shapes and line styles are offered.
    OrvFontWidget(bool penMode, QWidget *parent = nullptr);
    ~OrvFontWidget() override;

    bool isPenMode() const { return m_penMode; }

    // Shapes as the painter numbers them (free line 0, line 1, arrow 2,
    // rectangle 3, ellipse 4, marker 15).
    int getSelectedShape() const { return m_shape; }
    // The colour in use: a palette entry's, or the custom one.
    QColor getSelectedColor() const { return m_color; }
    void setSelectedColor(const QColor &color);
    // The colour of the palette entry that is checked; transparent when a
    // custom colour is in use.
    QColor getOriginCheckSeletedColor() const;
    // Line styles as the painter numbers them (solid 0, dash 1, dot 2).
    int getLineStyle() const { return m_lineStyle; }
    // Sizes: line widths 1, 3 and 6 for pens, font sizes 14, 18, 24 and 32
    // for texts. A size not offered picks the nearest one.
    int getSelectedSize() const { return m_sizes.value(m_sizeIndex); }
    void setSelectedSize(int size);
    QList<int> sizes() const { return m_sizes; }

    // The more-colours button shows color; checked marks it in use.
    void updataMorebuttonColor(const QColor &color, bool checked);
    QColor moreButtonColor() const { return m_moreColor; }
    // Back to the palette entry last checked, the custom colour dropped.
    void resetColor();

    // Shows shape as selected (the board may change the pen by itself).
    void updateTool(int shape);
    // Redraws the shape buttons after a change of shape.
    void updateButtonImages();

Q_SIGNALS:
    void shapeChanged(int shape);
    void sizeChanged(int size);
    void colorChanged(int index);
    void lineStyleChange(int style);

protected:
    // By index: the shape, size and palette entry to show selected.
    void selectShape(int shape);
    void selectSize(int index);
    void selectColor(int index);
    QGridLayout *grid() const { return m_grid; }
    // The next free row of the grid.
    int nextRow() const;

private:
    QToolButton *makeButton(const QString &name, const QString &text);

    bool m_penMode;
    QGridLayout *m_grid;
    QButtonGroup *m_shapes = nullptr;
    QButtonGroup *m_sizeButtons;
    QButtonGroup *m_colors;
    QButtonGroup *m_lineStyles = nullptr;
    QToolButton *m_moreButton;
    QList<int> m_sizes;
    int m_shape = 0;
    int m_sizeIndex = 0;
    int m_colorIndex = 4;
    int m_lineStyle = 0;
    QColor m_color;
    QColor m_moreColor = Qt::transparent;
};
