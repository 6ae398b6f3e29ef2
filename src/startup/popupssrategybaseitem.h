#pragma once

#include "orvcommon_export.h"

#include <QObject>

class PopupsSrategyManager;

// One prompt the client may show after login. The item watches the engine
// signals that decide whether its prompt is wanted, keeps whether it has
// decided yet (triggered) and whether the prompt is wanted (active), and
// emits triggerProcess whenever either changes; PopupsSrategyManager then
// decides which prompts may show and emits doit on them. The client shows
// the prompt on doit.
class ORVCOMMON_EXPORT PopupsSrategyBaseItem : public QObject
{
    Q_OBJECT
public:
    // IMPORTANT: the client keeps these numbers; add new ones at the end.
    enum PopupsSrategyType {
        PopupForceUpgrade = 1,
        PopupForceGrayUpgrade = 2,
        PopupUserGuidance = 3,
        PopupGrayUpgrade = 4,
        PopupWeakPasswd = 5,
        PopupUserAvatar = 6,
        PopupAuthNormal = 7,
        PopupScreen = 8,
        PopupOps = 9,
        PopupClassList = 10,
    };
    Q_ENUM(PopupsSrategyType)

    // A smaller level is more important: a prompt that shows drops the
    // wanted prompts of every larger level.
    enum PopupsSrategyLevel {
        LevelHigh = 0,
        LevelMiddle = 1,
        LevelLow = 2,
    };
    Q_ENUM(PopupsSrategyLevel)

    explicit PopupsSrategyBaseItem(QObject *parent = nullptr);
    ~PopupsSrategyBaseItem() override;

    virtual PopupsSrategyType type() = 0;
    virtual PopupsSrategyLevel level() = 0;
    virtual bool hasTriggered();
    virtual bool isActiced();
    virtual bool isCalledDoit();
    // Whether the chain may drop this prompt for a more important one.
    virtual bool isCanReset();
    virtual void emitDoit();

Q_SIGNALS:
    void doit();
    void triggerProcess();

protected:
    bool m_isActived = false;
    bool m_hasTriggered = false;
    bool m_isCalledDoit = false;
    bool m_isCanReset = true;

private:
    // The chain drops a prompt by clearing its active flag itself.
    friend class PopupsSrategyManager;
};
