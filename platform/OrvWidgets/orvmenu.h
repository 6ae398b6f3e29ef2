#pragma once

#include <QMargins>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QAction;
class QVBoxLayout;

// The looks of the client's menus.
enum OrvMenuType {
    OrvMenuNormal = 0,
    OrvMenuDark = 1,
    OrvMenuToolDropDown = 2,
    OrvMenuCompact = 3,
    OrvMenuToolSelect = 4,
};

// The client's drop-down list of entries that lives inside a shell (its
// "carapace"): a child widget of a window with a small arrow pointing at
// whatever opened it, shown and hidden by its owner rather than as a popup
// window. Each entry is a flat button for one action.
class OrvMenu : public QWidget
{
    Q_OBJECT
public:
    explicit OrvMenu(OrvMenuType type, QWidget *parent = nullptr);
    ~OrvMenu() override;

    OrvMenuType menuType() const { return m_type; }
    // Space around each entry's text.
    void setItemMargins(int left, int top, int right, int bottom);
    // An entry calling member of receiver (a SLOT() signature) when clicked.
    QAction *addAction(const QString &text, const QObject *receiver, const char *member);
    QList<QAction *> menuActions() const;

    void setArrowSize(const QSize &size);
    QSize arrowSize() const { return m_arrowSize; }
    // Where the arrow sits: on the alignment's side of the shell, position
    // pixels along it.
    void setArrow(Qt::Alignment side, int position);

    // The shell around the menu, made on first use with parent as its
    // parent (later calls return it as it is).
    QWidget *carpace(QWidget *parent);

    // Runs the menu as a pop-up at globalPos until an entry is chosen (its
    // action triggered, and returned) or the pop-up closes (null).
    QAction *exec(const QPoint &globalPos);

private:
    class Shell;

    OrvMenuType m_type;
    QMargins m_itemMargins { 12, 0, 12, 0 };
    QVBoxLayout *m_layout;
    QSize m_arrowSize { 12, 6 };
    Qt::Alignment m_arrowSide = Qt::AlignBottom;
    int m_arrowPosition = 0;
    QPointer<QWidget> m_shell;
};
