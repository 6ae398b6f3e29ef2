/*
 * Builds a grid of exclusive button groups and keeps the current shape, size, colour and line
 * style in members beside them. A click updates the member first and then emits the signal, so a
 * receiver that reads the getters sees the new state. The select functions change member and
 * button together without a signal, because idClicked answers clicks and not setChecked. The shape
 * and line style groups exist in pen mode only and stay null otherwise.
 */
#include "orvfontwidget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPainter>
#include <QToolButton>

#include <cstdlib>

namespace {

// Button ids in the shape group, paired by position with kShapeNames; keep both lists equally long
// and in the same order. The ids have gaps, so they are not column numbers: 15 sits in column 5.
const QList<int> kShapes = { 0, 1, 2, 3, 4, 15 };
const QStringList kShapeNames = { QStringLiteral("~"),  QStringLiteral("/"),  QStringLiteral("->"),
                                  QStringLiteral("[]"), QStringLiteral("()"), QStringLiteral("M") };

QIcon swatch(const QColor &color)
{
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setPen(QColor(0, 0, 0, 60));
    // A fully transparent colour is shown as a white box with a red slash, which is also how the
    // more-colours button starts out.
    painter.setBrush(color.alpha() ? color : QColor(Qt::white));
    painter.drawRect(p.rect().adjusted(0, 0, -1, -1));
    if (!color.alpha()) {
        painter.setPen(Qt::red);
        painter.drawLine(2, 11, 11, 2);
    }
    return QIcon(p);
}

} // namespace

QColor OrvFontWidget::paletteColor(int index)
{
    static const char *const palette[12] = {
        "#FFFFFF", "#000000", "#9B9B9B", "#FFC700", "#F33B1F", "#FF7A00",
        "#1AAD19", "#00B5FF", "#3D6CF5", "#8F5CFF", "#FF5CC8", "#7A4A2A",
    };
    // An index outside 0 to 11, MoreColorsIndex included, gives an invalid QColor.
    return index >= 0 && index < 12 ? QColor(QLatin1String(palette[index])) : QColor();
}

OrvFontWidget::OrvFontWidget(bool penMode, QWidget *parent)
    : QWidget(parent)
    , m_penMode(penMode)
    , m_grid(new QGridLayout(this))
    , m_sizeButtons(new QButtonGroup(this))
    , m_colors(new QButtonGroup(this))
    , m_sizes(penMode ? QList<int> { 1, 3, 6 } : QList<int> { 14, 18, 24, 32 })
    , m_color(paletteColor(4))
{
    m_grid->setContentsMargins(8, 8, 8, 8);
    m_grid->setSpacing(4);
    int row = 0;
    if (penMode) {
        m_shapes = new QButtonGroup(this);
        for (int i = 0; i < kShapes.size(); ++i) {
            QToolButton *b
                    = makeButton(QStringLiteral("shape%1").arg(kShapes.at(i)), kShapeNames.at(i));
            m_shapes->addButton(b, kShapes.at(i));
            m_grid->addWidget(b, row, i);
        }
        connect(m_shapes, &QButtonGroup::idClicked, this, [this](int shape) {
            m_shape = shape;
            Q_EMIT shapeChanged(shape);
        });
        ++row;
    }
    for (int i = 0; i < m_sizes.size(); ++i) {
        QToolButton *b = makeButton(QStringLiteral("size%1").arg(m_sizes.at(i)),
                                    QString::number(m_sizes.at(i)));
        // The id here is the position in m_sizes, while the object name and sizeChanged carry the
        // size itself: for texts, id 1 is "size18" and emits 18.
        m_sizeButtons->addButton(b, i);
        m_grid->addWidget(b, row, i);
    }
    connect(m_sizeButtons, &QButtonGroup::idClicked, this, [this](int index) {
        m_sizeIndex = index;
        Q_EMIT sizeChanged(getSelectedSize());
    });
    ++row;
    for (int i = 0; i < 12; ++i) {
        QToolButton *b = makeButton(QStringLiteral("color%1").arg(i), QString());
        b->setIcon(swatch(paletteColor(i)));
        m_colors->addButton(b, i);
        // Six to a row: colour 7 lands one row down in column 1.
        m_grid->addWidget(b, row + i / 6, i % 6);
    }
    m_moreButton = makeButton(QStringLiteral("moreColor"), QString());
    m_moreButton->setIcon(swatch(Qt::transparent));
    m_colors->addButton(m_moreButton, MoreColorsIndex);
    m_grid->addWidget(m_moreButton, row + 2, 0);
    connect(m_colors, &QButtonGroup::idClicked, this, [this](int index) {
        // The more-colours button has no palette entry, so a click on it keeps m_color and
        // m_colorIndex as they were and only emits index 12.
        if (index != MoreColorsIndex) {
            m_colorIndex = index;
            m_color = paletteColor(index);
        }
        Q_EMIT colorChanged(index);
    });
    row += 3;
    if (penMode) {
        m_lineStyles = new QButtonGroup(this);
        const QStringList names
                = { QStringLiteral("solid"), QStringLiteral("dash"), QStringLiteral("dot") };
        for (int i = 0; i < names.size(); ++i) {
            QToolButton *b = makeButton(names.at(i), names.at(i));
            b->setFixedSize(60, 24);
            m_lineStyles->addButton(b, i);
            // Each button spans two columns; its width of 60 is two 28-pixel buttons plus the
            // spacing of 4.
            m_grid->addWidget(b, row, i * 2, 1, 2);
        }
        connect(m_lineStyles, &QButtonGroup::idClicked, this, [this](int style) {
            m_lineStyle = style;
            Q_EMIT lineStyleChange(style);
        });
        m_lineStyles->button(0)->setChecked(true);
    }
    selectShape(0);
    selectSize(0);
    selectColor(4);
}

OrvFontWidget::~OrvFontWidget() = default;

int OrvFontWidget::nextRow() const
{
    return m_grid->rowCount();
}

QToolButton *OrvFontWidget::makeButton(const QString &name, const QString &text)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFixedSize(28, 24);
    return b;
}

void OrvFontWidget::selectShape(int shape)
{
    // Without shapes, or with an unknown id such as 5, the current selection stays.
    if (!m_shapes || !m_shapes->button(shape))
        return;
    m_shape = shape;
    m_shapes->button(shape)->setChecked(true);
}

void OrvFontWidget::selectSize(int index)
{
    if (index < 0 || index >= m_sizes.size())
        return;
    m_sizeIndex = index;
    m_sizeButtons->button(index)->setChecked(true);
}

void OrvFontWidget::selectColor(int index)
{
    if (index < 0 || index >= 12)
        return;
    m_colorIndex = index;
    m_color = paletteColor(index);
    m_colors->button(index)->setChecked(true);
}

void OrvFontWidget::setSelectedColor(const QColor &color)
{
    m_color = color;
    for (int i = 0; i < 12; ++i) {
        // QColor equality also compares alpha and colour model, so a colour built from HSL counts
        // as custom even where it looks like a palette entry.
        if (paletteColor(i) == color) {
            m_colorIndex = i;
            m_colors->button(i)->setChecked(true);
            return;
        }
    }
    // m_colorIndex is left alone here, so that resetColor can return to the last palette entry:
    // after entry 3 and then a custom colour, it selects 3 again.
    m_moreButton->setChecked(true);
}

QColor OrvFontWidget::getOriginCheckSeletedColor() const
{
    const int checked = m_colors->checkedId();
    // The checked id is 12 for the more-colours button and -1 when nothing is checked; both give
    // transparent.
    return checked >= 0 && checked < 12 ? paletteColor(checked) : QColor(Qt::transparent);
}

void OrvFontWidget::setSelectedSize(int size)
{
    int best = 0;
    for (int i = 1; i < m_sizes.size(); ++i) {
        // For texts, 20 picks 18 (2 away, against 4 for 24). The strict comparison lets the
        // smaller size win a tie, so 21 also picks 18.
        if (std::abs(m_sizes.at(i) - size) < std::abs(m_sizes.at(best) - size))
            best = i;
    }
    selectSize(best);
}

void OrvFontWidget::updataMorebuttonColor(const QColor &color, bool checked)
{
    // Changes only the button's look and check mark; the colour in use changes through
    // setSelectedColor. With checked false, an existing check mark stays.
    m_moreColor = color;
    m_moreButton->setIcon(swatch(color));
    if (checked)
        m_moreButton->setChecked(true);
}

void OrvFontWidget::resetColor()
{
    selectColor(m_colorIndex);
}

void OrvFontWidget::updateTool(int shape)
{
    selectShape(shape);
}

void OrvFontWidget::updateButtonImages()
{
    if (!m_shapes)
        return;
    const QList<QAbstractButton *> buttons = m_shapes->buttons();
    for (QAbstractButton *b : buttons)
        b->update();
}
