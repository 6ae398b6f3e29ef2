/*
 * Builds and paints a small speech bubble of tool buttons and reports what is clicked in it. The
 * constructor fills the button members from one table through addButton, which ties each click to
 * onPicked with the type of its row. onPicked keeps a size in m_type, emits eraserChanged and
 * hides the menu, while setEraserType sets the same state from outside without a signal. The fixed
 * widget size and the insets in paintEvent depend on each other, so they must change together.
 */
#include "canvas/erasermenu.h"

#include <QButtonGroup>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

EraserMenu::EraserMenu(QWidget *parent, Qt::ArrowType arrow)
    : QWidget(parent)
    , m_arrow(arrow)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // On Windows the translucent background works only for a frameless window, so this line and
    // the one above belong together.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Gives paintEvent a body of 190 by 60 with a border of 6 pixels, and its 7-pixel pointer then
    // ends right at the widget's edge.
    setFixedSize(202, 72);
    auto *group = new QButtonGroup(this);

    // Each button, its image and the one it shows hovered, pressed or
    // checked.
    struct Button
    {
        // A reference to the member itself, so the loop below sets m_smallButton and the others
        // rather than copies.
        QToolButton *&button;
        const char *name;
        int type;
        const char *image;
        const char *activeImage;
    };
    const Button buttons[] = {
        { m_smallButton, "sEraserBtn", 0, ":/homework/images/homework/erarser-s.svg",
          ":/homework/images/homework/erarser-s_hover.svg" },
        { m_mediumButton, "mEraserBtn", 1, ":/homework/images/homework/erarser-m.svg",
          ":/homework/images/homework/erarser-m_hover.svg" },
        { m_largeButton, "lEraserBtn", 2, ":/homework/images/homework/erarser-l.svg",
          ":/homework/images/homework/erarser-l_hover.svg" },
        { m_clearButton, "clearBtn", 3, ":/homework/images/homework/clear.svg",
          ":/homework/images/homework/clear_hover.svg" },
    };
    for (const Button &spec : buttons)
        spec.button = addButton(group, QLatin1String(spec.name), EraserType(spec.type),
                                QLatin1String(spec.image), QLatin1String(spec.activeImage));
    // A click on clear-all must not take the check mark from the size in use, as it would in the
    // exclusive group if the button stayed checkable.
    m_clearButton->setCheckable(false);

    auto *line = new QLabel(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFixedSize(1, 14);
    line->setStyleSheet(QStringLiteral("QLabel#line{background:#EBEBEB;border:none;}"));

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->addWidget(m_clearButton);
    layout->addWidget(line);
    layout->addWidget(m_smallButton);
    layout->addWidget(m_mediumButton);
    layout->addWidget(m_largeButton);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 1);
    shadow->setColor(QColor(0, 0, 0, 76));
    shadow->setBlurRadius(6);
    setGraphicsEffect(shadow);
}

EraserMenu::~EraserMenu() = default;

// The name becomes both the object name and the #id in the style sheet, so the rules reach this
// button alone. The three-argument arg() fills each %1 in the same pass.
QToolButton *EraserMenu::addButton(QButtonGroup *group, const QString &name, EraserType type,
                                   const QString &image, const QString &activeImage)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setFixedSize(20, 20);
    button->setCheckable(true);
    group->addButton(button);
    button->setStyleSheet(QStringLiteral("QToolButton#%1{background:transparent;border:none;"
                                         "image:url(%2);}"
                                         "QToolButton#%1:hover,QToolButton#%1:pressed,"
                                         "QToolButton#%1:checked{image:url(%3);}")
                                  .arg(name, image, activeImage));
    connect(button, &QToolButton::clicked, this, [this, type] { onPicked(type); });
    return button;
}

EraserType EraserMenu::getEraserType()
{
    return m_type;
}

void EraserMenu::setEraserType(EraserType type)
{
    m_type = type;
    // setChecked raises toggled, not clicked, so onPicked does not run; the exclusive group
    // unchecks the size shown before.
    switch (int(type)) {
    case 0:
        m_smallButton->setChecked(true);
        break;
    case 1:
        m_mediumButton->setChecked(true);
        break;
    case 2:
        m_largeButton->setChecked(true);
        break;
    default:
        break;
    }
}

void EraserMenu::onPicked(EraserType type)
{
    // Clear-all is passed on but not kept: after size 2 and then clear-all (3), getEraserType
    // still gives 2. m_type is set before the signal, so a slot that asks for the size gets the
    // new one.
    if (int(type) != 3)
        m_type = type;
    Q_EMIT eraserChanged(type);
    hide();
}

void EraserMenu::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const QRect body = rect().adjusted(6, 6, -6, -6);
    QPainterPath bubble;
    bubble.setFillRule(Qt::WindingFill);
    bubble.addRoundedRect(body, 3, 3);
    QPolygonF pointer;
    if (m_arrow == Qt::RightArrow) {
        // With the fixed size the body spans x 6 to 195 and y 6 to 65, so the tip lies at (202,
        // 35).
        const int right = body.right();
        const int cy = body.center().y();
        pointer << QPointF(right, cy - 7) << QPointF(right + 7, cy) << QPointF(right, cy + 7);
    } else {
        const int bottom = body.bottom();
        // The body's centre is at x 100, so the tip lies at (53, 72), left of the middle; a host
        // has to line that point up with its button.
        const int x = body.center().x() - 47;
        pointer << QPointF(x - 7, bottom) << QPointF(x, bottom + 7) << QPointF(x + 7, bottom);
    }
    QPainterPath triangle;
    triangle.addPolygon(pointer);
    triangle.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pointer's base lies one pixel inside the body's fill. Uniting the shapes paints them as
    // one, with no seam between antialiased edges.
    painter.fillPath(bubble.united(triangle), QColor(QStringLiteral("#FFFFFF")));
}

void EraserMenu::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    hide();
}
