/*
 * Emits a signal for matching events and leaves their handling to the target.
 */
#include "commoneventfilter.h"

CommonEventFilter::CommonEventFilter(QObject *parent, QEvent::Type type,
                                     std::function<bool(QEvent *)> predicate)
    : QObject(parent)
    , m_type(type)
    , m_predicate(std::move(predicate))
{ }

CommonEventFilter::~CommonEventFilter() = default;

bool CommonEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Without a predicate, every event of the type counts as a match.
    if (event->type() == m_type && (!m_predicate || m_predicate(event)))
        Q_EMIT eventTriggred(watched);
    return QObject::eventFilter(watched, event);
}
