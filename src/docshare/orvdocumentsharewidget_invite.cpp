/*
 * Invites people and classes to a shared document. The picker dialog yields contacts,
 * authorizeDocument turns them into two JSON lists for the server, and slotOnlineDocAddAuth
 * handles the answer. m_pendingInvitees and m_autoSend carry the choices from the dialog over to
 * that answer, so both must be set before the request goes out. Ids pass through resolvedId, where
 * 0 stands for a contact that was not found. The two convert functions at the end translate
 * between the server's record of a permission and the picker's.
 */
#include "docshare/orvdocumentsharewidget.h"

#include "docshare/docsharelogging_p.h"
#include "docshare/docsharereply_p.h"
#include "hub/textbyid.h"

#include "contactsengine.h"
#include "orvcustomnormaldialog.h"
#include "orvhttpmanager.h"
#include "orvtrack.h"
#include "webproxyerror.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using OrvEngine::ClusterID;

namespace {

// An empty array becomes the text "[]", so the request carries valid JSON even when only people or
// only classes were picked.
QString compact(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

void OrvDocumentShareWidget::inviteCollaborators()
{
    // Stays set for as long as the dialog's own event loop runs, and is cleared once the result
    // has been handled.
    m_busy = true;
    ContactsSelectViewModel *picker = ContactsSelectViewModel::createContactsSelectTool(
            DocCollaboratorModel, ClusterID(), nullptr, false);
    picker->setDisableSelectedContacts({});
    QWidget *pickerWidget = picker->getContactsSelectWidget();
    pickerWidget->setMinimumSize(688, 567);
    pickerWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // On the heap: the panel may be deleted while the dialog runs, and its
    // children with it.
    const QPointer<OrvCustomNormalDialog> dialog(
            new OrvCustomNormalDialog(true, 5, this, Qt::WindowFlags(), nullptr));
    dialog->setCenterWidget(pickerWidget, true);
    dialog->setWindowFlags(Qt::Window);
    dialog->setTitleText(textById("ID_orvdocumentsharewidget_AddCollaborators"));
    connect(picker, &ContactsSelectViewModel::okBtnClicked, dialog, &QDialog::accept);
    connect(picker, &ContactsSelectViewModel::cancelBtnClicked, dialog, &QDialog::reject);

    // Contacts that already have access are disabled in the picker. They go in by two routes:
    // classes as ClusterIDs, everyone else as bare numeric ids.
    QList<ClusterID> disabledTargets;
    std::vector<quint64> disabledUsers;
    for (const OnlieDocAuth &known : m_documentAuthInfo.auths) {
        if (known.type == OnlieDocAuth::ClassOrCourse)
            disabledTargets.append(ClusterID(known.id, OrvEngine::ClusterTypeClass));
        else
            disabledUsers.push_back(known.id);
    }
    if (!disabledTargets.isEmpty())
        picker->setDisableSelectedContacts(disabledTargets);
    if (!disabledUsers.empty())
        picker->setDisableUsers(disabledUsers);

    // exec() runs a nested event loop in which this panel can be deleted. After it no member may
    // be touched until the guard has been checked, and that includes m_busy.
    const QPointer<OrvDocumentShareWidget> guard(this);
    const int result = dialog->exec();
    if (!guard)
        return;
    // The dialog is a child of the panel, so it is tested on its own as well. The picker is read
    // here, while the dialog still exists, and the dialog is deleted afterwards.
    if (result == QDialog::Accepted && dialog) {
        m_autoSend = picker->isAutoSend();
        const QList<YDocContacts> picked = picker->getSelectedYDocContacts();
        authorizeDocument(std::vector<YDocContacts>(picked.cbegin(), picked.cend()));
    }
    m_busy = false;
    delete dialog.data();
}

// Looks the target up in the contacts engine and returns 0 when the engine has no entry or the
// type is not handled. Callers must treat 0 as "not found" and not as an id.
quint64 OrvDocumentShareWidget::resolvedId(const ClusterID &target) const
{
    auto *contacts = OrvEngine::ContactsEngine::instance();
    switch (target.type) {
    case OrvEngine::ClusterTypeClass: {
        const OrvEngine::ClusterInfoPtr cluster = contacts->clusterInfoById(target);
        return cluster ? cluster->id().id : 0;
    }
    case OrvEngine::ClusterTypeUser: {
        const OrvEngine::UserInfoPtr user = contacts->userInfoByClusterId(target);
        return user ? user->uid() : 0;
    }
    // Staff targets carry the uid itself in id, so they are looked up by uid and not by cluster id
    // as users are.
    case OrvEngine::ClusterTypeSchoolStaff: {
        const OrvEngine::UserInfoPtr user = contacts->userInfoByUid(target.id);
        return user ? user->uid() : 0;
    }
    default:
        return 0;
    }
}

void OrvDocumentShareWidget::authorizeDocument(std::vector<YDocContacts> contacts)
{
    // Kept for slotOnlineDocAddAuth, which runs later and gets only the result codes. Another call
    // before the answer arrives replaces the list.
    m_pendingInvitees = contacts;
    QJsonArray users;
    QJsonArray courses;
    // The order matters: each value is an index into counts and also into the Permissions texts
    // below, where view and edit alternate.
    enum Counter { UsersView, UsersEdit, ClassesView, ClassesEdit, MembersView, MembersEdit };
    int counts[6] = { 0, 0, 0, 0, 0, 0 };
    // In the picker's terms 1 is view and 0 is edit. Any other value adds to neither counter,
    // though the contact is still sent.
    const auto count = [&counts](int permission, Counter view, Counter edit) {
        if (permission == 1)
            ++counts[view];
        else if (permission == 0)
            ++counts[edit];
    };

    for (const YDocContacts &contact : contacts) {
        // The server's scale differs from the picker's: view is "1" in both, but edit is 0 in the
        // picker and "2" on the wire.
        const QString auth = contact.permission == 1 ? QStringLiteral("1") : QStringLiteral("2");
        const quint64 id = resolvedId(contact.clusterId);
        // A contact the engines do not know would reach the server as the
        // id 0, which names nobody: it is left out, and said so.
        if (id == 0) {
            qCWarning(lcDocShare) << "left out of the invitation, unknown:"
                                  << contact.clusterId.toString();
            continue;
        }
        // Classes go into their own list under courseId and skip the rest of the loop body. Users
        // and all other resolved types share the uid list and differ only in the counter they
        // raise.
        switch (contact.clusterId.type) {
        case OrvEngine::ClusterTypeClass:
            courses.append(QJsonObject { { QStringLiteral("courseId"), QString::number(id) },
                                         { QStringLiteral("auth"), auth } });
            count(contact.permission, ClassesView, ClassesEdit);
            continue;
        case OrvEngine::ClusterTypeUser:
            count(contact.permission, UsersView, UsersEdit);
            break;
        default:
            count(contact.permission, MembersView, MembersEdit);
            break;
        }
        users.append(QJsonObject { { QStringLiteral("uid"), QString::number(id) },
                                   { QStringLiteral("auth"), auth } });
    }

    const QString usersText = compact(users);
    const QString coursesText = compact(courses);
    // 0 while link sharing is closed, whatever publicType says. Otherwise 1 for publicType 1, and
    // 2 for any other value.
    const int linkPermission = !sharingOpen ? 0 : publicType == 1 ? 1 : 2;
    qCInfo(lcDocShare).noquote() << "authorizeDocument:-------------------->" << usersText
                                 << coursesText << linkPermission;
    OrvHttpManager::requestOnlineDocAddAuth(
            QString::number(m_fileId), usersText, coursesText, linkPermission,
            [this](const ResponsePodPtr &reply) {
                const DocShareReply::Outcome r
                        = DocShareReply::read(reply, "onReplyOnlineDocAddAuth", false);
                slotOnlineDocAddAuth(r.networkError, r.errorNo, r.errorString);
            },
            DocShareReply::contextOf(this));

    static const char *const Permissions[6]
            = { "可查看", "可编辑", "可查看", "可编辑", "可查看", "可编辑" };
    // One tracking event per counter above zero, without regard to the server's answer. For
    // example, two classes with permission 1 and one user with permission 0 give
    // counts[ClassesView] = 2 and counts[UsersEdit] = 1, hence two events: "可编辑" with 1 first,
    // then "可查看" with 2.
    for (int counter = UsersView; counter <= MembersEdit; ++counter) {
        if (counts[counter] <= 0)
            continue;
        OrvTrack::instance()->track(QStringLiteral("AuthorizationCD"),
                                    { { QStringLiteral("file_id"), qulonglong(m_fileId) },
                                      { QStringLiteral("collaborator_permissions"),
                                        QString::fromUtf8(Permissions[counter]) },
                                      { QStringLiteral("collaborator"), counts[counter] } });
    }
    qCInfo(lcDocShare) << "OrvTrack AuthCDoc:" << m_fileId << linkPermission << contacts.size()
                       << "count:" << counts[UsersView] << counts[UsersEdit] << counts[ClassesView]
                       << counts[ClassesEdit] << counts[MembersView] << counts[MembersEdit];
}

void OrvDocumentShareWidget::slotOnlineDocAddAuth(int networkError, int errorNo,
                                                  const QString &errorString)
{
    qCInfo(lcDocShare) << "slotOnlineDocAddAuth" << errorNo << errorString;
    // On failure the user sees the converted error and nothing else happens: no refresh, no
    // sending on to the invitees.
    if (!DocShareReply::succeeded(networkError, errorNo)) {
        showTopmostTimps(WebProxyError::convertOnlineDocAddAuthError(networkError, errorNo));
        return;
    }
    requestOnlineDocAuthInfo(QString::number(m_fileId));
    QList<ClusterID> targets;
    for (const YDocContacts &invitee : m_pendingInvitees)
        targets.append(invitee.clusterId);
    sharingOpen = m_documentAuthInfo.docAuth != 0;
    updateDisplay();
    // Sending to the invitees may end with this panel deleted, so the success tip is shown only if
    // it is still there.
    const QPointer<OrvDocumentShareWidget> guard(this);
    if (m_autoSend)
        shareToVeltra(targets);
    if (guard)
        showTopmostTimps(textById("ID_orvdocumentsharewidget_InvitationSucc"));
}

// Every type other than User becomes a class target. Access 1 becomes permission 1, and all other
// values become 0, so an auth of 2 turns into 0 here and back into 2 in convertOnlieDocAuth.
YDocContacts OrvDocumentShareWidget::convertYDocContacts(OnlieDocAuth auth)
{
    YDocContacts contact;
    contact.clusterId = ClusterID(auth.id,
                                  auth.type != OnlieDocAuth::User ? OrvEngine::ClusterTypeClass
                                                                  : OrvEngine::ClusterTypeUser);
    contact.permission = auth.auth == 1 ? 1 : 0;
    return contact;
}

// The reverse of convertYDocContacts. An unknown contact still yields a record, but with id 0, so
// callers have to check the id.
OnlieDocAuth OrvDocumentShareWidget::convertOnlieDocAuth(YDocContacts contact)
{
    OnlieDocAuth auth;
    auth.auth = contact.permission == 1 ? 1 : 2;
    const ClusterID &target = contact.clusterId;
    if (target.type == OrvEngine::ClusterTypeClass) {
        // For a class the lookup only confirms that it is known; the id itself is taken from the
        // target.
        auth.id = OrvEngine::ContactsEngine::instance()->clusterInfoById(target) ? target.id : 0;
    } else {
        auth.id = resolvedId(target);
        if (target.type == OrvEngine::ClusterTypeSchoolStaff && auth.id == 0)
            qCInfo(lcDocShare) << "can not find user info:" << target.id;
    }
    auth.type = target.type == OrvEngine::ClusterTypeClass ? OnlieDocAuth::ClassOrCourse
                                                           : OnlieDocAuth::User;
    auth.isAuthor = false;
    return auth;
}
