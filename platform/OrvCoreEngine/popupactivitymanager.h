#pragma once

#include <QObject>

// Decides whether an activity screen (a school's event, a campaign page)
// is due after login. While it still has to ask the server, needProcess is
// true; once it knows, it is triggered, hasActived says whether a screen
// is to be shown, and hasProcessed announces it.
class PopupActivityManager : public QObject
{
    Q_OBJECT
public:
    static PopupActivityManager *instance();

    bool needProcess() const { return m_needProcess; }
    bool hasTriggered() const { return m_triggered; }
    bool hasActived() const { return m_actived; }

    // The manager has to ask first (needProcess) or knows at once.
    void setNeedProcess(bool need) { m_needProcess = need; }
    // The answer is in: triggered, with or without a screen; emits
    // hasProcessed.
    void finishProcessing(bool actived);
    // Back to its state before any login.
    void reset();

Q_SIGNALS:
    void hasProcessed();

private:
    PopupActivityManager() = default;

    bool m_needProcess = false;
    bool m_triggered = false;
    bool m_actived = false;
};
