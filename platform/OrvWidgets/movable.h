#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

// Lets the user move a frameless window by dragging it with the left
// mouse button. Owned by the window it moves.
class Movable : public QObject
{
    Q_OBJECT
public:
    // IMPORTANT: callers pass these numbers.
    enum MoveType {
        // A drag anywhere on the window moves it.
        MoveAnywhere = 1,
        // Only a drag that starts within the trigger area, the top rows of
        // the window, moves it.
        MoveByTriggerArea = 2,
    };

    Movable(QWidget *window, int moveType);
    ~Movable() override;

    // Height in pixels, from the window's top edge, of the area that starts
    // a move (MoveByTriggerArea).
    void setMoveTriggerArea(int height);
    int moveTriggerArea() const { return m_triggerHeight; }
    int moveType() const { return m_moveType; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    int m_moveType;
    int m_triggerHeight = 0;
    bool m_dragging = false;
    QPoint m_grabOffset;
};
