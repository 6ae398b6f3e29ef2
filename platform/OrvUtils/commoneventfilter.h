#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Reports the events of one type that pass a test, on the objects it is
// installed on; the events go on to their targets unchanged.
class CommonEventFilter : public QObject
{
    Q_OBJECT
public:
    CommonEventFilter(QObject *parent, QEvent::Type type, std::function<bool(QEvent *)> predicate);
    ~CommonEventFilter() override;

Q_SIGNALS:
    // target is the object the event was for.
    void eventTriggred(QObject *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QEvent::Type m_type;
    std::function<bool(QEvent *)> m_predicate;
};
