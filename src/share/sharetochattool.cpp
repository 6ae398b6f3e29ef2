#include "share/sharetochattool.h"

#include "share/sharelogging_p.h"
#include "share/sharetochattool_p.h"

#include "capture/prscrnhelper.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"
#include "picker/contactsselectviewmodel.h"

#include "contactsengine.h"
#include "coreengine.h"
#include "orvcustomnormaldialog.h"
#include "orvtrack.h"
#include "orvutilsmessagebox.h"
#include "simplemessagepopup.h"

#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

using OrvEngine::ClusterID;
using OrvEngine::ContactsEngine;
using OrvEngine::CoreEngine;
using ShareDetail::isChartPerson;
using ShareDetail::SuccessToastMs;

namespace {

// The picker's size in the share dialog; its layout needs at least this.
constexpr QSize PickerMinimumSize(688, 567);
// The picker filter bits that admit the school staff chart's groups and
// their members.
constexpr int SchoolChartFilterBits = 0x180000;

} // namespace

ShareToChatTool *ShareToChatTool::instance()
{
    static ShareToChatTool tool;
    return &tool;
}

ShareToChatTool::ShareToChatTool(QObject *parent)
    : QObject(parent)
{
    // Direct: the capture waits on its own signal while the share or the
    // save runs.
    PrScrnHelper &capture = PrScrnHelper::instance();
    connect(&capture, &PrScrnHelper::shareToChat, this, &ShareToChatTool::onCaptureShareToChat,
            Qt::DirectConnection);
    connect(&capture, &PrScrnHelper::saveToCloud, this, &ShareToChatTool::onCaptureSaveToCloud,
            Qt::DirectConnection);
}

ShareToChatTool::~ShareToChatTool() = default;

void ShareToChatTool::setTopMost(bool topMost)
{
    m_topMost = topMost;
}

QList<ClusterID> ShareToChatTool::getSelectContacts(const std::vector<quint64> &disableUsers,
                                                    const QList<ClusterID> &checked,
                                                    QWidget *parent, bool hideSchoolChart,
                                                    bool forwardMode, bool transmitStyle)
{
    // The window may go while the picker runs; the muted warning then has
    // no parent.
    const QPointer<QWidget> window(parent);
    const QPointer<ContactsSelectViewModel> picker
            = ContactsSelectViewModel::createContactsSelectTool(
                    forwardMode ? ForwardMessagesModel : ShareToChatModel, ClusterID(), nullptr,
                    transmitStyle);
    QWidget *pickerWidget = picker->getContactsSelectWidget();
    pickerWidget->setMinimumSize(PickerMinimumSize);
    pickerWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (!disableUsers.empty())
        picker->setDisableUsers(disableUsers);
    if (hideSchoolChart)
        picker->unsetFilterMode(SchoolChartFilterBits);
    if (!checked.isEmpty())
        picker->setCheckedContacts(checked);

    const QPointer<OrvCustomNormalDialog> dialog
            = new OrvCustomNormalDialog(true, 5, parent, Qt::WindowFlags(), nullptr);
    dialog->setWindowFlags(Qt::Window);
    dialog->setCenterWidget(pickerWidget, true);
    dialog->setTitleText(textById(transmitStyle ? "ID_ContactSelect_TransmitTitle"
                                                : "ID_ShareToChatTool_SelectedContacts"));
    connect(picker, &ContactsSelectViewModel::okBtnClicked, dialog, &QDialog::accept);
    connect(picker, &ContactsSelectViewModel::cancelBtnClicked, dialog, &QDialog::reject);
    if (m_topMost)
        dialog->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);

    QList<ClusterID> targets;
    // The parent may close while the dialog runs and take the dialog and
    // the picker with it; exec then answers Rejected.
    if (dialog->exec() == QDialog::Accepted && picker)
        targets = removeMutedTargets(picker->getSelectedContacts(), window);
    delete dialog.data();
    return targets;
}

QList<ClusterID> ShareToChatTool::removeMutedTargets(QList<ClusterID> targets,
                                                     QWidget *parent) const
{
    const QString separator = textById("ID_ShareToChatTool_comma");
    QString names;
    for (auto it = targets.begin(); it != targets.end();) {
        if (!isMute(*it)) {
            ++it;
            continue;
        }
        if (const auto chat = ContactsEngine::instance()->getClusterInfo(*it, false))
            names += chat->name() + separator;
        it = targets.erase(it);
    }
    // The separator is translated text, not a pattern: "." or "|" in it
    // must match only themselves.
    names.remove(
            QRegularExpression(QStringLiteral("(%1)$").arg(QRegularExpression::escape(separator))));
    if (!names.isEmpty()) {
        ThemeMessageBox<1>::warning(parent, OrvUtils::getMessageBoxTitle(QMessageBox::Warning),
                                    textById("ID_ShareToChatTool_muted").arg(names),
                                    OrvMessageBox::Ok, OrvMessageBox::NoButton);
    }
    return targets;
}

bool ShareToChatTool::isMute(const ClusterID &target) const
{
    switch (target.type) {
    case OrvEngine::ClusterTypeUser:
    case OrvEngine::ClusterTypeSchoolStaff:
    case OrvEngine::ClusterTypeOrgMember:
    case OrvEngine::ClusterTypeContactsGroup:
        return false;
    default:
        break;
    }
    const auto chat = ContactsEngine::instance()->getClusterInfo(target, false);
    return chat && chat->isMute(CoreEngine::instance()->getUid());
}

void ShareToChatTool::deliver(const QList<ClusterID> &targets, const SendToTarget &send,
                              int options, QWidget *toastParent)
{
    ContactsEngine *contacts = ContactsEngine::instance();
    std::vector<ClusterID> pending;
    unsigned int classes = 0;
    unsigned int friends = 0;
    for (const ClusterID &target : targets) {
        if (!isChartPerson(target))
            send(target);
        else if (const auto chat = contacts->getSingleClusterInfo(target.id))
            send(chat->id());
        else
            pending.push_back(target);
        if (target.type == OrvEngine::ClusterTypeClass)
            ++classes;
        else if (target.type == OrvEngine::ClusterTypeUser)
            ++friends;
    }
    if (options & UsageCounts) {
        OrvTrack::instance()->setShareClassCount(classes);
        OrvTrack::instance()->setShareFriendCount(friends);
    }
    if (!pending.empty()) {
        qCInfo(lcShare) << "createSingleCluster";
        const bool byUser = options & SingleChatLookup;
        contacts->createSingleClusters(
                pending, [this, send, byUser](const std::vector<ClusterID> &ids) {
                    ShareDetail::runLater(this, [send, ids, byUser] {
                        ContactsEngine *contacts = ContactsEngine::instance();
                        for (const ClusterID &id : ids) {
                            const auto chat = byUser ? contacts->getSingleClusterInfo(id.id)
                                                     : contacts->getClusterInfo(id, false);
                            if (chat)
                                send(chat->id());
                        }
                    });
                });
    }
    if (options & SuccessToast) {
        SimpleMessagePopup::popupSimpleMessage(textById("ID_CloudSpace_TransmitSuccessTip"),
                                               SuccessToastMs, toastParent, 0);
    }
}
