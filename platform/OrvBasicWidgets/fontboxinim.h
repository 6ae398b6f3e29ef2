#pragma once

#include "orvfontwidget.h"

#include <QPointer>
#include <QPushButton>

#include "orvcolorpickerwidget.h"

class QCheckBox;
class QPushButton;

// The pen or text settings box of the messaging module: an OrvFontWidget
// in a bubble pointing at the tool button it belongs to, whose colour bar
// it keeps in step. Text boxes also offer keeping the font size for new
// texts.
class FontBoxInIm : public OrvFontWidget
{
    Q_OBJECT
public:
    // penMode: the pen's box (shapes, line styles). arrow: the side the
    // bubble points to. newLook: the client's newer look. showColors,
    // showSizes, compact and closeOnLeave as the client's box has them;
    // the editor passes true, false, false, true.
    FontBoxInIm(bool penMode, Qt::ArrowType arrow, bool newLook, QWidget *parent, bool showColors,
                bool showSizes, bool compact, bool closeOnLeave);
    ~FontBoxInIm() override;

    // By index: shape as the painter numbers it, size 0 upward, palette
    // colour 0 to 11.
    void setShape(int shape);
    void setSize(int index);
    void setColor(int index);

    // The tool button the box belongs to; with colorBar it shows the box's
    // colour along its bottom edge.
    void setRelatedButton(QPushButton *button, bool colorBar);
    QPushButton *relatedButton() const { return m_related; }
    void updataPenBtnColorRect(const QColor &color);
    QColor colorBarColor() const { return m_barColor; }

    // The picker the more-colours button opens (the box's owner shows it).
    void setColorPickWidgetView(OrvColorPickerWidget *picker) { m_picker = picker; }
    OrvColorPickerWidget *colorPickWidget() const { return m_picker; }

    // Texts only: whether new texts keep the chosen font size.
    bool keepsFontSize() const;

Q_SIGNALS:
    void textFontSizeSettingChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::ArrowType m_arrow;
    QPointer<QPushButton> m_related;
    QPointer<QWidget> m_bar;
    QColor m_barColor;
    QPointer<OrvColorPickerWidget> m_picker;
    QCheckBox *m_keepSize = nullptr;
};
