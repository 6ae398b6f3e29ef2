/*
 * Builds a menu as a column of flat tool buttons, one for each added action, and wraps it in a
 * shell that paints the bubble and arrow. carpace() makes the shell once and moves the menu into
 * it; the owner can then show it as a child widget, or exec() can run it as a pop-up. The shell
 * reads the menu's type and arrow position at each paint, but takes its margins from the arrow
 * size only when it is made.
 */
#include "orvmenu.h"

#include <QAction>
#include <QEvent>
#include <QEventLoop>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

// Paints the bubble the menu sits in, its arrow on one side.
class OrvMenu::Shell : public QWidget
{
public:
    Shell(OrvMenu *menu, QWidget *parent)
        : QWidget(parent)
        , m_menu(menu)
    {
        setObjectName(QStringLiteral("OrvMenuShell"));
        auto *layout = new QVBoxLayout(this);
        // The extra space below keeps the entries off the arrow: the default 12 by 6 arrow gives
        // 10 pixels there and 4 elsewhere. Call setArrowSize before the shell is made, since this
        // margin is not updated later.
        layout->setContentsMargins(4, 4, 4, 4 + menu->arrowSize().height());
        // Adding the menu to the layout makes it the shell's child, so deleting the shell deletes
        // the menu too.
        layout->addWidget(menu);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Only OrvMenuDark changes the colours; the other types share the white bubble.
        const bool dark = m_menu->menuType() == OrvMenuDark;
        p.setPen(QColor(0xDD, 0xDD, 0xDD));
        p.setBrush(dark ? QColor(0x33, 0x33, 0x33) : QColor(Qt::white));
        const QSize arrow = m_menu->arrowSize();
        // The half pixel centres the one-pixel outline on whole pixels, so antialiasing does not
        // blur it. The arrow's height is left free below.
        QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - arrow.height());
        p.drawRoundedRect(body, 4, 4);
        if (!arrow.isEmpty()) {
            // The arrow's tip is at this x: position 50 with a width of 12 spans 44 to 56. An
            // empty arrow size draws none.
            const qreal x = m_menu->m_arrowPosition;
            p.drawPolygon(QPolygonF({ QPointF(x - arrow.width() / 2.0, body.bottom()),
                                      QPointF(x, body.bottom() + arrow.height()),
                                      QPointF(x + arrow.width() / 2.0, body.bottom()) }));
        }
    }

private:
    OrvMenu *m_menu;
};

OrvMenu::OrvMenu(OrvMenuType type, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

OrvMenu::~OrvMenu() = default;

void OrvMenu::setItemMargins(int left, int top, int right, int bottom)
{
    m_itemMargins = QMargins(left, top, right, bottom);
}

QAction *OrvMenu::addAction(const QString &text, const QObject *receiver, const char *member)
{
    auto *action = new QAction(text, this);
    // Registers the action with the widget, which is what fills actions() for menuActions() and
    // exec(). The base class is named because this class's addAction hides it.
    QWidget::addAction(action);
    // Both may be null for a caller that only wants the action exec() returns.
    if (receiver && member)
        connect(action, SIGNAL(triggered()), receiver, member);
    auto *entry = new QToolButton(this);
    entry->setDefaultAction(action);
    entry->setAutoRaise(true);
    entry->setToolButtonStyle(Qt::ToolButtonTextOnly);
    entry->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The margins are read now, so setItemMargins affects only entries added after it. The order
    // is top, right, bottom, left; the default margins give 6px 12px 6px 12px.
    entry->setStyleSheet(QStringLiteral("QToolButton{padding: %1px %2px %3px %4px;}")
                                 .arg(m_itemMargins.top() + 6)
                                 .arg(m_itemMargins.right())
                                 .arg(m_itemMargins.bottom() + 6)
                                 .arg(m_itemMargins.left()));
    m_layout->addWidget(entry);
    adjustSize();
    return action;
}

QList<QAction *> OrvMenu::menuActions() const
{
    return actions();
}

void OrvMenu::setArrowSize(const QSize &size)
{
    m_arrowSize = size;
}

void OrvMenu::setArrow(Qt::Alignment side, int position)
{
    m_arrowSide = side;
    m_arrowPosition = position;
    if (m_shell)
        m_shell->update();
}

QWidget *OrvMenu::carpace(QWidget *parent)
{
    if (!m_shell)
        m_shell = new Shell(this, parent);
    return m_shell;
}

namespace {

// Ends a pop-up menu's loop when its shell goes away.
class PopupEnd : public QObject
{
public:
    explicit PopupEnd(QEventLoop *loop)
        : m_loop(loop)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Hiding covers both ways out, a chosen entry and a click outside the pop-up, so one test
        // ends the loop.
        if (event->type() == QEvent::Hide)
            m_loop->quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop *m_loop;
};

} // namespace

QAction *OrvMenu::exec(const QPoint &globalPos)
{
    QWidget *shell = carpace(nullptr);
    // The popup type makes the system close the shell on a click outside it, even if it was made
    // as a child widget before.
    shell->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // Lets what lies behind show through around the rounded corners and beside the arrow.
    shell->setAttribute(Qt::WA_TranslucentBackground);
    shell->adjustSize();
    shell->move(globalPos);

    QEventLoop loop;
    PopupEnd end(&loop);
    shell->installEventFilter(&end);
    // Reads null if a slot deletes the action before exec() returns it.
    QPointer<QAction> chosen;
    QList<QMetaObject::Connection> connections;
    for (QAction *action : actions()) {
        // Qt calls slots in the order they were connected, so the receiver given to addAction runs
        // before the pop-up hides.
        connections << connect(action, &QAction::triggered, shell, [&chosen, action, shell] {
            chosen = action;
            shell->hide();
        });
    }
    shell->show();
    // Blocks here while events go on being handled; PopupEnd quits the loop when the shell hides.
    loop.exec();
    shell->removeEventFilter(&end);
    // The lambdas hold a reference to the local chosen, so they must not stay connected after this
    // call. Leaving them would also add another set at each exec().
    for (const QMetaObject::Connection &connection : qAsConst(connections))
        disconnect(connection);
    return chosen;
}
