#pragma once

#include <QLabel>
#include <QString>

// The client's toast: a short text that appears over a widget and goes
// away by itself. Each popup is a child of the widget it appears over (a
// window of its own without one) and deletes itself when its time is up,
// so what is on screen can be found among the widget's children.
class SimpleMessagePopup : public QLabel
{
    Q_OBJECT
public:
    // How long a popup stays when no duration is given.
    static constexpr int DefaultDurationMs = 2000;

    // type picks the look: 0 plain, 1 success, 2 failure.
    static SimpleMessagePopup *popupSimpleMessage(const QString &text, QWidget *parent,
                                                  int type = 0);
    static SimpleMessagePopup *popupSimpleMessage(const QString &text, int durationMs,
                                                  QWidget *parent, int type = 0);

    int type() const { return m_type; }
    int durationMs() const { return m_durationMs; }

private:
    SimpleMessagePopup(const QString &text, int durationMs, QWidget *parent, int type);
    void place();

    int m_type;
    int m_durationMs;
};
