#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// While it lives, keeps every toast (SimpleMessagePopup) that shows, in
// the order they show, with the widget each shows over.
class ToastWatcher : public QObject
{
    Q_OBJECT
public:
    ToastWatcher();
    ~ToastWatcher() override;

    struct Toast
    {
        QString text;
        // Shown over a widget (false: on its own), and that widget while it
        // lives.
        bool hadParent = false;
        QPointer<QWidget> over;
        int durationMs = 0;
    };
    QList<Toast> toasts() const { return m_toasts; }
    QStringList texts() const;
    void clear() { m_toasts.clear(); }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<Toast> m_toasts;
};
