/*
 * Lets the user click a colour in a painted field or type its name, and hands it over on OK. Both
 * ways end in setCurrentSeleteColor, which keeps m_color, the text and the swatch in step.
 * Painting and clicking share colorAt, so the colour picked is the one shown.
 */
#include "orvcolorpickerwidget.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

OrvColorPickerWidget::OrvColorPickerWidget(double scale, QWidget *parent, bool dark)
    : QWidget(parent)
    , m_scale(scale)
    , m_color(Qt::black)
    , m_name(new QLineEdit(this))
{
    setProperty("dark", QVariant(dark));
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(int(220 * scale), int(200 * scale));
    m_name->setObjectName(QStringLiteral("colorName"));
    auto *ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    auto *row = new QHBoxLayout;
    row->addWidget(m_name);
    row->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(row);
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        const QColor typed(m_name->text());
        if (typed.isValid())
            setCurrentSeleteColor(typed);
    });
    connect(ok, &QPushButton::clicked, this, [this] { Q_EMIT colorFinish(m_color); });
    setCurrentSeleteColor(m_color);
}

OrvColorPickerWidget::~OrvColorPickerWidget() = default;

void OrvColorPickerWidget::setCurrentSeleteColor(const QColor &color)
{
    m_color = color;
    // The name is #RRGGBB, so alpha survives in m_color but not in the text. setText does not emit
    // editingFinished, so this does not loop.
    m_name->setText(color.name().toUpper());
    update();
}

QRect OrvColorPickerWidget::field() const
{
    // At scale 1 the widget is 220 by 200 and the field 204 by 148; the strip below is left for
    // the swatch and the input row.
    return QRect(8, 8, width() - 16, height() - 16 - int(36 * m_scale));
}

QColor OrvColorPickerWidget::colorAt(const QPoint &point) const
{
    const QRect f = field();
    // Points outside the field clamp to its edge, and qMax prevents a division by zero when the
    // field is one pixel wide.
    const double hue = qBound(0.0, double(point.x() - f.left()) / qMax(1, f.width() - 1), 1.0);
    const double lightness
            = 1.0 - qBound(0.0, double(point.y() - f.top()) / qMax(1, f.height() - 1), 1.0);
    return QColor::fromHslF(qMin(hue, 0.999), 1.0, lightness);
}

void OrvColorPickerWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), property("dark").toBool() ? QColor(0x33, 0x33, 0x33) : QColor(Qt::white));
    const QRect f = field();
    QImage image(f.size(), QImage::Format_RGB32);
    for (int y = 0; y < f.height(); ++y) {
        for (int x = 0; x < f.width(); ++x)
            image.setPixelColor(x, y, colorAt(f.topLeft() + QPoint(x, y)));
    }
    p.drawImage(f.topLeft(), image);
    p.fillRect(QRect(f.left(), f.bottom() + 4, 24, 8), m_color);
}

void OrvColorPickerWidget::mousePressEvent(QMouseEvent *event)
{
    // colorAt clamps, so without this test a click beside the field would pick an edge colour.
    if (field().contains(event->pos()))
        setCurrentSeleteColor(colorAt(event->pos()));
    QWidget::mousePressEvent(event);
}
