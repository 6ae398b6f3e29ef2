/*
 * Shows the contacts picker in three of its modes and logs what the user chose. Each function
 * creates a ContactsSelectViewModel, sets its limits and preset contacts, and passes it to
 * showPicker with a callback that turns the selection into text. showPicker owns the common part:
 * the dialog frame, the OK and Cancel handling and the log. The entries start these functions
 * through withContactsTree, which supplies the host.
 */
#include "democontacts.h"
#include "demohost.h"

#include "contacts/contactstreemodel.h"
#include "picker/contactsselectviewmodel.h"

#include "contactsengine.h"
#include "orvcustomnormaldialog.h"

#include <QPointer>
#include <QStringList>

#include <functional>

using OrvEngine::ClusterID;

namespace {

// Two contacts give "[a, b]" with their ids in place of the letters; an empty selection gives
// "[]".
QString describe(const QList<ClusterID> &contacts)
{
    QStringList ids;
    for (const ClusterID &id : contacts)
        ids << id.toString();
    return QStringLiteral("[%1]").arg(ids.join(QStringLiteral(", ")));
}

// The picker in the custom dialog frame the client shows it in; OK and
// Cancel close it, and what OK returned goes to the log.
void showPicker(DemoHost &host, ContactsSelectViewModel *picker, const QString &title,
                const std::function<QString()> &choice)
{
    // The dialog has no parent and frees itself on closing. It is not modal, so the demo window
    // stays usable beside it.
    auto *dialog = new OrvCustomNormalDialog(true, 5, nullptr, Qt::WindowFlags(), nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->setTitleText(title);
    // The widget gets its size before it goes into the frame.
    picker->getContactsSelectWidget()->resize(688, 524);
    dialog->setCenterWidget(picker->getContactsSelectWidget(), true);
    const QPointer<DemoHost> guard(&host);
    // The dialog is the receiver, so the picker's signals stop reaching these handlers once the
    // dialog is destroyed.
    QObject::connect(picker, &ContactsSelectViewModel::okBtnClicked, dialog,
                     [dialog, guard, title, choice] {
                         // The callback runs only now, so it reads the selection as it stands at
                         // OK. It has to come before accept(), which closes the dialog that holds
                         // the picker's widget.
                         if (guard)
                             guard->log(QStringLiteral("%1: OK with %2").arg(title, choice()));
                         dialog->accept();
                     });
    QObject::connect(picker, &ContactsSelectViewModel::cancelBtnClicked, dialog,
                     [dialog, guard, title] {
                         // Cancel never calls the callback, so no selection is read or logged.
                         if (guard)
                             guard->log(QStringLiteral("%1: cancelled").arg(title));
                         dialog->reject();
                     });
    dialog->show();
}

void shareToChat(DemoHost &host)
{
    // This mode is given a default ClusterID, as there is no class to start from; inviteToClass
    // passes one.
    auto *picker = ContactsSelectViewModel::createContactsSelectTool(ShareToChatModel, ClusterID());
    picker->setMaxChecked(9);
    // Sharing goes to chats: the school staff stay out, as the share tool
    // asks for.
    picker->unsetFilterMode(0x180000);
    // One user and one class are ticked from the start, which shows both kinds of contact in the
    // result.
    picker->setCheckedContacts({ ClusterID(20302, OrvEngine::ClusterTypeUser),
                                 ClusterID(30001, OrvEngine::ClusterTypeClass) });
    showPicker(host, picker, QStringLiteral("Share to chat"),
               [picker] { return describe(picker->getSelectedContacts()); });
}

void inviteToClass(DemoHost &host)
{
    const ClusterID grade7(30001, OrvEngine::ClusterTypeClass);
    auto *picker = ContactsSelectViewModel::createContactsSelectTool(InviteToClassModel, grade7);
    // Members of the class are in already; the school's meeting size caps
    // how many more may join.
    std::vector<quint64> members;
    // If the engine does not know the class, the list stays empty: nobody is disabled and the
    // count passed below is 0.
    if (const auto cluster = OrvEngine::ContactsEngine::instance()->clusterInfoById(grade7)) {
        for (const auto &member : cluster->members())
            members.push_back(member->id());
    }
    picker->setDisableUsers(members);
    // The count tells the picker how many are in the class already. It comes from the same list as
    // the disabled users, so the two agree.
    picker->requestSchoolSetting(50001, int(members.size()));
    picker->setAllowSelectAll(true);
    showPicker(host, picker, QStringLiteral("Invite to Grade 7 Class 1"), [picker] {
        QStringList uids;
        // This mode reads plain user ids and not ClusterIDs, so the text is built here and not by
        // describe().
        for (quint64 uid : picker->getSelectedUsers())
            uids << QString::number(uid);
        return QStringLiteral("users [%1]").arg(uids.join(QStringLiteral(", ")));
    });
}

void documentCollaborators(DemoHost &host)
{
    auto *picker
            = ContactsSelectViewModel::createContactsSelectTool(DocCollaboratorModel, ClusterID());
    // One collaborator is ticked beforehand, so OK returns a contact even without a further click.
    picker->setCheckedContacts({ ClusterID(20301, OrvEngine::ClusterTypeUser) });
    showPicker(host, picker, QStringLiteral("Add collaborators"), [picker] {
        QStringList out;
        for (const YDocContacts &contact : picker->getSelectedYDocContacts()) {
            // Permission 0 is logged as edit and every other value as read. Both arguments go into
            // one arg() call, so a percent sign in an id is not taken for a placeholder.
            out << QStringLiteral("%1 %2").arg(contact.clusterId.toString(),
                                               contact.permission == 0 ? QStringLiteral("edit")
                                                                       : QStringLiteral("read"));
        }
        return QStringLiteral("[%1]").arg(out.join(QStringLiteral(", ")));
    });
}

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Picker"), QStringLiteral("Share to chat"),
               [](DemoHost &host) { withContactsTree(host, shareToChat); });
ORV_DEMO_ENTRY(QStringLiteral("Picker"), QStringLiteral("Invite to class"),
               [](DemoHost &host) { withContactsTree(host, inviteToClass); });
ORV_DEMO_ENTRY(QStringLiteral("Picker"), QStringLiteral("Document collaborators"),
               [](DemoHost &host) { withContactsTree(host, documentCollaborators); });
