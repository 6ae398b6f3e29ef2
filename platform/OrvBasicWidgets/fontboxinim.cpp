/*
 * Frames the base widget's settings grid in a painted bubble, adds a checkbox row for texts, and
 * lays a thin colour bar over a related tool button. The setters go straight to the base selection
 * and leave the bar alone. The bar takes the selected colour when it is attached and later changes
 * only through updataPenBtnColorRect.
 */
#include "fontboxinim.h"

#include "orvcolorpickerwidget.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QVariant>

namespace {

// Keeps a colour bar along the bottom of its button.
class ColorBar : public QWidget
{
public:
    explicit ColorBar(QPushButton *button)
        : QWidget(button)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        place();
        // The bar follows its button by watching the button's events; without this it would stay
        // where the first place() put it.
        button->installEventFilter(this);
    }
    QColor color;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            place();
        return false;
    }
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), color); }

private:
    void place()
    {
        const QWidget *button = parentWidget();
        // Centred, 20 wide and 3 high: on a 40 by 32 button the bar starts at x 10, y 24 and
        // leaves 5 pixels free below it.
        setGeometry((button->width() - 20) / 2, button->height() - 8, 20, 3);
    }
};

} // namespace

FontBoxInIm::FontBoxInIm(bool penMode, Qt::ArrowType arrow, bool newLook, QWidget *parent,
                         bool showColors, bool showSizes, bool compact, bool closeOnLeave)
    : OrvFontWidget(penMode, parent)
    , m_arrow(arrow)
{
    Q_UNUSED(showColors)
    Q_UNUSED(showSizes)
    Q_UNUSED(compact)
    Q_UNUSED(closeOnLeave)
    setProperty("newLook", QVariant(newLook));
    setAttribute(Qt::WA_StyledBackground);
    if (!penMode) {
        m_keepSize = new QCheckBox(tr("Keep the size for new texts"), this);
        m_keepSize->setObjectName(QStringLiteral("keepFontSize"));
        grid()->addWidget(m_keepSize, nextRow(), 0, 1, 6);
        connect(m_keepSize, &QCheckBox::toggled, this, &FontBoxInIm::textFontSizeSettingChanged);
    }
    // Room for the arrow on the side it points to.
    QMargins margins = grid()->contentsMargins();
    // The right margin goes from 8 to 16, matching the 8 pixels paintEvent takes off the body for
    // the arrow. Other directions get neither margin nor arrow.
    if (arrow == Qt::RightArrow)
        margins.setRight(margins.right() + 8);
    grid()->setContentsMargins(margins);
    adjustSize();
}

FontBoxInIm::~FontBoxInIm() = default;

void FontBoxInIm::setShape(int shape)
{
    selectShape(shape);
}

void FontBoxInIm::setSize(int index)
{
    selectSize(index);
}

void FontBoxInIm::setColor(int index)
{
    selectColor(index);
}

void FontBoxInIm::setRelatedButton(QPushButton *button, bool colorBar)
{
    m_related = button;
    if (colorBar && button) {
        auto *bar = new ColorBar(button);
        bar->color = getSelectedColor();
        m_bar = bar;
        m_barColor = bar->color;
    }
}

void FontBoxInIm::updataPenBtnColorRect(const QColor &color)
{
    m_barColor = color;
    // The bar is a child of the button and goes with it, which clears m_bar. The cast holds
    // because only setRelatedButton fills m_bar, with a ColorBar.
    if (auto *bar = static_cast<ColorBar *>(m_bar.data())) {
        bar->color = color;
        bar->update();
    }
}

bool FontBoxInIm::keepsFontSize() const
{
    // Pen boxes have no checkbox, so they answer false.
    return m_keepSize && m_keepSize->isChecked();
}

void FontBoxInIm::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0xE0, 0xE0, 0xE0));
    p.setBrush(Qt::white);
    QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_arrow == Qt::RightArrow) {
        body.setRight(body.right() - 8);
        const qreal y = body.center().y();
        QPolygonF arrow({ QPointF(body.right(), y - 6), QPointF(body.right() + 8, y),
                          QPointF(body.right(), y + 6) });
        p.drawPolygon(arrow);
    }
    p.drawRoundedRect(body, 6, 6);
}
