/*
 * Decides the suggested upgrade in up to two stages. After the system messages are synced, the
 * release flags, the login object and the settings say whether the prompt is wanted. If the user
 * could have opted out but no opt-out is stored locally, the server is asked, and the item stays
 * untriggered until the request has ended. Both paths finish with triggerProcess, and a reconnect
 * clears the state for a new decision.
 */
#include "startup/popupssrategygrayupgradeitem_p.h"

#include "jsonvalues/jsonnumbers_p.h"
#include "startup/startuplogging_p.h"

#include "coreengine.h"
#include "loginobject.h"
#include "orvnetworkutil.h"
#include "orvsettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

const QString kNoMoreReminders = QStringLiteral("UpgradeNoMoreReminders");

bool userAskedNoMoreReminders()
{
    // A setting that was never stored falls back to 0, which means the user has not opted out.
    return OrvSettings::instance(QString())->getSetting(kNoMoreReminders, 0).toInt() != 0;
}

} // namespace

PopupsSrategyGrayUpgradeItem::PopupsSrategyGrayUpgradeItem(QObject *parent)
    : PopupsSrategyBaseItem(parent)
{
    OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    connect(core, &OrvEngine::CoreEngine::signalsSysMsgSyncFinised, this,
            &PopupsSrategyGrayUpgradeItem::onSysMsgSyncFinised);
    connect(core, &OrvEngine::CoreEngine::signalBasicReconnected, this,
            &PopupsSrategyGrayUpgradeItem::onBasicReconnected);
}

PopupsSrategyGrayUpgradeItem::~PopupsSrategyGrayUpgradeItem() = default;

void PopupsSrategyGrayUpgradeItem::onSysMsgSyncFinised()
{
    if (m_evaluated)
        return;
    m_evaluated = true;
    bool ask = false;
    const OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    const OrvEngine::LoginObject *login = core->loginObject();
    // A gray release still to be installed takes precedence: the ordinary suggestion is considered
    // only when this condition fails.
    if (core->isGrayRelease() && !core->isGrayVersionInstalled()) {
        m_isActived = true;
        QString version;
        QString description;
        bool canStopReminders = false;
        core->getGrayReleaseInfo(version, description, canStopReminders);
        if (canStopReminders) {
            // With the setting at 0, ask becomes true and the item stays active while the server
            // is asked. With it at 1, ask is false, the prompt is off and no request is made.
            ask = !userAskedNoMoreReminders();
            if (!ask)
                m_isActived = false;
        }
        // A forced gray release is prompted whatever the user asked.
        if (core->isGrayForceUpgrade()) {
            m_isActived = true;
            // Clearing ask also skips the request, so an opt-out kept on the server cannot switch
            // a forced release off.
            ask = false;
        }
    } else if (login && login->isNeedShowUpgradeSuggest()) {
        m_isActived = true;
        const int reminderType = OrvSettings::instance(QString())
                                         ->getBackgroundConfig(QStringLiteral("reminderType"), 0)
                                         .toInt();
        // At 0, which is also the default, the opt-out is not consulted at all and the suggestion
        // is active at once.
        if (reminderType != 0) {
            ask = !userAskedNoMoreReminders();
            if (!ask)
                m_isActived = false;
        }
    } else {
        m_isActived = false;
    }

    if (ask) {
        // Triggered only once the server has said whether the user asked
        // not to be reminded on another device.
        requestIgnoreReminder();
        return;
    }
    m_hasTriggered = true;
    Q_EMIT triggerProcess();
}

void PopupsSrategyGrayUpgradeItem::onBasicReconnected()
{
    m_evaluated = false;
    m_isActived = false;
    m_hasTriggered = false;
    // Without this the manager would take the prompt for one already shown and not announce it
    // after the next sync.
    m_isCalledDoit = false;
    m_isCanReset = true;
}

void PopupsSrategyGrayUpgradeItem::requestIgnoreReminder()
{
    const OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    const QString url = core->getApiBaseUrl() + QStringLiteral("/mix/app/getIgnoreReminder");
    QMap<QString, QVariant> params;
    params.insert(QStringLiteral("macAddress"), core->macAddress());
    // The returned future is not needed: the continuation keeps what it uses.
    OrvNetworkUtil::instance()
            .getPostByUrlEncodeTask(url, params)
            ->run()
            .then(this, [this](const std::shared_ptr<OrvNetworkResult> &result) {
                onIgnoreReminderResult(result);
            });
}

void PopupsSrategyGrayUpgradeItem::onIgnoreReminderResult(
        const std::shared_ptr<OrvNetworkResult> &result)
{
    if (result && result->isSuccess()) {
        // The answer is JSON packed as a string inside JSON, so json_data has to be parsed a
        // second time. A missing value gives empty text, which fails to parse and leaves the
        // prompt as it was.
        const QByteArray text = result->getDataJsonObject()
                                        .value(QStringLiteral("json_data"))
                                        .toString()
                                        .toUtf8();
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error == QJsonParseError::NoError
            && JsonNumbers::read<int>(document.object().value(kNoMoreReminders)) == 1) {
            // Kept locally too, so the next evaluation finds the opt-out without asking the
            // server.
            OrvSettings::instance(QString())->setSetting(kNoMoreReminders, 1);
            m_isActived = false;
        }
    } else {
        qCInfo(lcStartup).noquote() << "ignore-reminder request failed:"
                                    << (result ? QStringLiteral("networkError=%1, errorNo=%2")
                                                         .arg(result->qtNetworkError())
                                                         .arg(result->getErrorNo())
                                               : QStringLiteral("no result"));
    }
    // Reached on failure as well: the item then keeps the active state it had before the request,
    // and the chain is not left waiting for an answer.
    m_hasTriggered = true;
    Q_EMIT triggerProcess();
}
