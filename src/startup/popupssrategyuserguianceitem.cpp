/*
 * Triggers the chain on the first change of the web data, whose content is not looked at. Later
 * changes are ignored.
 */
#include "startup/popupssrategyuserguianceitem_p.h"

#include "coreengine.h"

PopupsSrategyUserGuianceItem::PopupsSrategyUserGuianceItem(QObject *parent)
    : PopupsSrategyBaseItem(parent)
{
    connect(OrvEngine::CoreEngine::instance(), &OrvEngine::CoreEngine::signalWebDataChanged, this,
            &PopupsSrategyUserGuianceItem::onRecvWebDataChanged, Qt::QueuedConnection);
}

PopupsSrategyUserGuianceItem::~PopupsSrategyUserGuianceItem() = default;

bool PopupsSrategyUserGuianceItem::isActiced()
{
    // Read afresh on each call, so a pass sees the current configuration. m_isActived plays no
    // part here, and clearing it would not withdraw the guide.
    return OrvEngine::CoreEngine::instance()
            ->userConfig(QStringLiteral("userGuidance"), false)
            .toBool();
}

void PopupsSrategyUserGuianceItem::onRecvWebDataChanged(const QString &webdata)
{
    Q_UNUSED(webdata)
    if (m_hasTriggered)
        return;
    m_hasTriggered = true;
    Q_EMIT triggerProcess();
}
