/*
 * Decides what a contacts picker lists, what a click checks or unchecks, and when a limit refuses
 * it. One shared contacts tree is seen through three proxies: the full list, the chosen contacts
 * and the search results. The check state lives in the tree, so a check made through one proxy
 * shows in the others. Clicks enter at onCheckItem, which picks single selection, unchecking, or
 * one of two sets of limit rules that both end in checkWithLimit. The limits are a maximum given
 * to the picker and a member cap worked out from a server reply, with -1 meaning none. Counts are
 * read from the proxies each time, not kept here.
 */
#include "picker/contactsselectmodel.h"

#include "picker/contactsselectview.h"
#include "picker/contactstreeview.h"
#include "picker/pickerlogging_p.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreeitem.h"
#include "contacts/contactstreemodel.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"

#include "contactsengine.h"
#include "coreengine.h"
#include "courseengine.h"
#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "orvtrack.h"
#include "orvutilsjson.h"
#include "orvutilsmessagebox.h"
#include "qcustomtooltip.h"
#include "webproxyerror.h"

#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <limits>

using OrvEngine::ClusterID;
using Item = ContactsTreeItem;
using Proxy = ContactsSortFilterModel;

namespace {

// More than this many people are never added in one go.
constexpr int AtOneTime = 100;

// Built in two steps: the first switch may add to the base flags or replace them outright, the
// second only adds. The lesson role and single user modes use plain assignment, so they lose
// friends, organisation members and ExcludeSelf.
int commonFlags(SelectWidgetModel mode)
{
    int flags = Proxy::ShowFriends | Proxy::ShowOrgMembers | Proxy::ExcludeSelf;
    switch (mode) {
    case ShareToChatModel:
    case DocCollaboratorModel:
    case ForwardMessagesModel:
        flags |= Proxy::ShowGroups;
        break;
    case LessonRoleClassesModel:
        flags = Proxy::ShowLessonRoleClasses;
        break;
    case SingleUsersModel:
    case SingleUsersAndSchoolModel:
        flags = Proxy::ShowSingleUsers;
        break;
    case LessonRoleRecentChatsModel:
        flags = Proxy::LessonRoleRecentChatsOnly;
        break;
    default:
        break;
    }
    // Has to come after the first switch: SingleUsersAndSchoolModel has its flags replaced by
    // ShowSingleUsers there and gains the school flags here. In the other order the assignment
    // would wipe them.
    switch (mode) {
    case InviteToClassModel:
    case ShareToChatModel:
    case PeopleModel:
    case SingleUsersAndSchoolModel:
    case ForwardMessagesModel:
        flags |= Proxy::KeepSchoolGroups | Proxy::ShowSchoolEmployees;
        break;
    default:
        break;
    }
    return flags;
}

// Each Show flag is paired with its Search flag. The sets are not those of commonFlags:
// SingleUsersAndSchoolModel lists schools but searches single users only, and modes without a case
// of their own, such as PeopleModel, search people and staff but not groups.
int searchFlags(SelectWidgetModel mode)
{
    constexpr int people = Proxy::ShowFriends | Proxy::SearchFriends | Proxy::ShowOrgMembers
            | Proxy::SearchOrgMembers | Proxy::ExcludeSelf;
    constexpr int staff = Proxy::ShowSchoolEmployees | Proxy::SearchSchoolEmployees;
    constexpr int groups = Proxy::ShowGroups | Proxy::SearchGroups;
    switch (mode) {
    case ShareToChatModel:
    case ForwardMessagesModel:
        return people | staff | groups;
    case LessonRoleClassesModel:
        return Proxy::ShowLessonRoleClasses | Proxy::SearchLessonRoleClasses;
    case SingleUsersModel:
    case SingleUsersAndSchoolModel:
        return Proxy::ShowSingleUsers | Proxy::SearchSingleUsers;
    case DocCollaboratorModel:
        return people | groups;
    case LessonRoleRecentChatsModel:
        return Proxy::LessonRoleRecentChatsOnly | Proxy::SearchLessonRoleRecentChats;
    default:
        return people | staff;
    }
}

bool isGroupRow(const QModelIndex &index)
{
    return Item::isZoomType(index.data(ContactsTreeModel::ItemTypeRole).toInt());
}

} // namespace

// The tree comes from ContactsTreeModel::instance(), so its check, enable and single user state
// outlives a picker and has to be wiped here. The modelReset connection is made after the wiping,
// so nothing done to the tree before it reaches itemCountChanged.
ContactsSelectModel::ContactsSelectModel(SelectWidgetModel mode, const ClusterID &target,
                                         QObject *parent)
    : ServiceBase(parent)
    , m_mode(mode)
    , m_tree(ContactsTreeModel::instance())
    , m_target(target)
{
    m_commonProxy = new Proxy(m_tree, commonFlags(mode), this);
    m_commonProxy->setCheckable(true);
    m_commonProxy->setFilterFieldType(Proxy::GroupName | Proxy::NickName | Proxy::Telephone
                                      | Proxy::OrgMemberName | 0x100 | Proxy::CourseMemberName
                                      | Proxy::EmployeeName);
    if (mode != LessonRoleRecentChatsModel)
        m_commonProxy->filterLatestChats(5);

    // CheckedOnly makes this proxy the list of chosen contacts. It is never made checkable or
    // given a search text here, so the counts taken from it do not depend on what is typed in the
    // search field.
    m_selectedProxy = new Proxy(m_tree, Proxy::CheckedOnly, this);

    m_searchProxy = new Proxy(m_tree, searchFlags(mode), this);
    m_searchProxy->setCheckable(true);
    m_searchProxy->setFilterFieldType(Proxy::GroupName | Proxy::NickName | Proxy::OrgMemberName
                                      | 0x100 | Proxy::CourseMemberName | Proxy::EmployeeName);
    m_tree->setSortFilterModel(m_searchProxy);

    // Every picker starts from a tree with nothing checked or disabled.
    m_tree->resetCheckState();
    m_tree->resetEnableState();
    m_tree->clearSingleUsers();
    m_tree->resetLatestChats();

    // Despite the signal's name the argument is a bool: true when the full list has no rows left.
    connect(m_tree, &QAbstractItemModel::modelReset, this,
            [this] { emit itemCountChanged(m_commonProxy->isEmpty(QModelIndex())); });

    if (mode == InviteToClassModel)
        requestMemberCap();
    completeDataReady();
}

// The tree's search proxy is held by a guarded pointer that clears itself
// when ours goes with us; setting it to null here would also take away
// the proxy of a picker made after this one.
ContactsSelectModel::~ContactsSelectModel() = default;

// The view is the QObject parent, looked up at each call. It is null when the parent is missing or
// of another class, so callers must test it.
ContactsSelectView *ContactsSelectModel::view() const
{
    return qobject_cast<ContactsSelectView *>(parent());
}

void ContactsSelectModel::setToolTip(bool enabled, const QString &text)
{
    m_tooltipEnabled = enabled;
    m_tooltipText = text;
}

// Needs all three: the switch, a text to show and a maximum. In this mode a full selection is
// answered with a tooltip instead of a message box, and checkWithLimit can disable the remaining
// rows.
bool ContactsSelectModel::isTooltipMode() const
{
    return m_tooltipEnabled && !m_tooltipText.isEmpty() && m_maxChecked != -1;
}

void ContactsSelectModel::requestMemberCap()
{
    const OrvEngine::SnapshotCoursePtr course
            = OrvEngine::CourseEngine::instance()->courseByClusterId(m_target.id);
    // Without a known course no request is sent and m_memberCap keeps the value it had.
    if (!course)
        return;
    // The reply may come after the picker has closed and deleted this model. Both nested callbacks
    // carry the guard, and the inner one tests it just before the call.
    const QPointer<ContactsSelectModel> guard(this);
    OrvHttpManager::requestGetCourseStudentNum(
            course->schoolId, course->courseId,
            [guard](ResponsePodPtr reply) {
                OrvHttpResponseParser::parseRequestGetCourseStudentNum(
                        reply,
                        [guard](int num, int networkError, int errorNo,
                                const QString &errorString) {
                            if (guard)
                                guard->onGetCourseStudentNum(num, networkError, errorNo,
                                                             errorString);
                        });
            },
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this), false, false));
}

void ContactsSelectModel::onGetCourseStudentNum(int num, int networkError, int errorNo,
                                                QString errorString)
{
    Q_UNUSED(errorString)
    // Before the box: the picker may be closed, and this model deleted,
    // while the box runs its own loop.
    m_memberCap = num;
    // A reply counts as good only with networkError 0 and errorNo 1; onGetSchoolSettingFinished
    // uses the same test.
    if (networkError != 0 || errorNo != 1) {
        ThemeMessageBox<1>::critical(
                nullptr, OrvUtils::getMessageBoxTitle(QMessageBox::Critical),
                WebProxyError::convertGetCourseStudentNumError(networkError, errorNo),
                OrvMessageBox::Ok, OrvMessageBox::NoButton);
    }
}

void ContactsSelectModel::requestSchoolSetting(quint64 schoolId, int currentMemberCount)
{
    // Both values must be stored before the request, because the reply is matched against
    // m_schoolId and subtracts m_currentMemberCount. A non-zero m_schoolId also moves onCheckItem
    // to the class rules, from this moment and not from the reply.
    m_schoolId = schoolId;
    m_currentMemberCount = currentMemberCount;
    const QPointer<ContactsSelectModel> guard(this);
    OrvHttpManager::requestGetSchoolSettingV2(
            schoolId,
            [guard, schoolId](ResponsePodPtr reply) {
                OrvHttpResponseParser::commonParseDataObjectAndErrors(
                        reply,
                        [guard, schoolId](const QJsonObject &data, int networkError, int errorNo,
                                          const QString &) {
                            if (guard)
                                guard->onGetSchoolSettingFinished(schoolId, data, networkError,
                                                                  errorNo);
                        },
                        false);
            },
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this), false, false));
}

void ContactsSelectModel::onGetSchoolSettingFinished(qulonglong schoolId, QJsonObject dataObject,
                                                     int networkError, int errorNo)
{
    // A reply for a school asked about earlier is dropped, so it cannot overwrite the cap of the
    // current one.
    if (schoolId != m_schoolId)
        return;
    if (networkError == 0 && errorNo == 1) {
        // The cap is the room left, not the school's maximum: with maxMeetingNum 300 and 280
        // members it is 20, and with 310 members the difference of -10 becomes 0 below.
        const int cap = OrvUtils::getIntValue(dataObject, QStringLiteral("maxMeetingNum"))
                - m_currentMemberCount;
        // A class already at or past the school's maximum is full; -1 would
        // read as no cap at all.
        m_memberCap = std::max(cap, 0);
        return;
    }
    // A failure is only logged. m_memberCap is left alone, so the picker goes on with the cap it
    // had before.
    qCInfo(lcPicker).noquote() << WebProxyError::convertGetSchoolSettingError(networkError,
                                                                              errorNo);
}

int ContactsSelectModel::checkedCount() const
{
    int count = 0;
    m_selectedProxy->enumCheckedCount(QModelIndex(), count);
    return count;
}

// Read from the full list and not from the chosen one, since disabled contacts need not be
// checked. Several limits below add this number to checkedCount because a disabled contact takes
// up a place too.
int ContactsSelectModel::disabledCount() const
{
    std::vector<ClusterID> disabled;
    m_commonProxy->enumDisabledCount(QModelIndex(), disabled);
    return int(disabled.size());
}

// Counts below index in the full list, or in all of it for an invalid index. A row of another
// proxy gives 0, so for a group clicked in the search popup checkClassPicker sees only the
// contacts already checked.
int ContactsSelectModel::uncheckedCount(const QModelIndex &index) const
{
    int count = 0;
    if (!index.isValid() || index.model() == m_commonProxy)
        m_commonProxy->enumUnCheckedCount(index, count);
    return count;
}

// Only rows of the chosen list are translated, by way of the tree. A search row comes back
// unchanged, so the result is not always an index of m_commonProxy. It is invalid when the full
// list does not show the contact.
QModelIndex ContactsSelectModel::toCommon(const QModelIndex &index) const
{
    if (index.model() != m_selectedProxy)
        return index;
    const QModelIndex source = m_selectedProxy->mapToSource(index);
    return source.isValid() ? m_commonProxy->mapFromSource(source) : QModelIndex();
}

// Changes proxy and index together, because an index may only be used with the model it came from.
// On false the index has already been overwritten with an invalid one, which the proxies take as
// the whole tree, so the caller must stop.
bool ContactsSelectModel::toCommonForCheck(ContactsSortFilterModel *&proxy,
                                           QModelIndex &index) const
{
    if (proxy != m_selectedProxy)
        return true;
    proxy = m_commonProxy;
    index = toCommon(index);
    return index.isValid();
}

void ContactsSelectModel::onCheckItem(QAbstractItemModel *model, QModelIndex index)
{
    // Cleared before the checks below, so a refused click does not leave the id of an earlier one
    // behind for updateRecentChatNode.
    m_lastClicked = ClusterID();
    auto *proxy = qobject_cast<Proxy *>(model);
    // An invalid index would stand for the whole tree.
    if (!proxy || !index.isValid() || index.model() != proxy)
        return;
    const QModelIndex common = toCommon(index);
    m_lastClicked = (common.isValid() ? common : index)
                            .data(ContactsTreeModel::ClusterIdRole)
                            .value<ClusterID>();

    // Read from the clicked row before anything changes it; it decides between checking and
    // unchecking.
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Pickers that neither invite to a class nor have a school set follow checkOpenPicker, and
    // there SingleSelect counts only in the two single user modes. The others follow
    // checkClassPicker, where SingleSelect applies in every mode.
    if (m_mode != InviteToClassModel && m_schoolId == 0) {
        if ((m_mode == SingleUsersModel || m_mode == SingleUsersAndSchoolModel)
            && m_customSelectMode == SingleSelect)
            singleSelect(proxy, index);
        else if (checked)
            uncheck(proxy, index);
        else
            checkOpenPicker(proxy, index);
        return;
    }
    if (m_customSelectMode == SingleSelect)
        singleSelect(proxy, index);
    else if (checked)
        uncheck(proxy, index);
    else
        checkClassPicker(proxy, index);
}

// A click in the full list or the search results goes to signalCheck, while a click in the chosen
// list takes the contact off. That is done through the full list when it shows the contact,
// otherwise on the chosen list itself.
void ContactsSelectModel::singleSelect(ContactsSortFilterModel *proxy, const QModelIndex &index)
{
    if (proxy != m_selectedProxy) {
        proxy->signalCheck(QModelIndex(), index);
        return;
    }
    const QModelIndex common = toCommon(index);
    if (common.isValid())
        m_commonProxy->uncheck(common);
    else
        m_selectedProxy->uncheck(index);
}

// The last step of every accepted check that is not a single selection. A limit of 0 or below
// means no limit to the proxy, so callers must refuse a used-up allowance themselves.
// m_lastClicked has to be set already, as onCheckItem does.
void ContactsSelectModel::checkWithLimit(ContactsSortFilterModel *proxy, const QModelIndex &index,
                                         int limit, bool disableRest)
{
    int remaining = limit;
    proxy->check(index, remaining);
    ContactsSelectView *picker = view();
    if (proxy == m_searchProxy) {
        proxy->updateRecentChatNode(m_lastClicked);
        if (picker)
            picker->updateScrollBarValue(picker->getSearchPopupTreeView());
    }
    // Comes after the check so that the rows just checked are no longer among the unchecked ones
    // it works on.
    if (disableRest)
        proxy->processDisbleUncheck(QModelIndex());
    if (m_mode == InviteToClassModel) {
        proxy->updateAllItemsStatus(QModelIndex());
        if (picker)
            picker->getCommonTreeView()->updateFreezeWidget();
    }
    repaintTree();
}

void ContactsSelectModel::uncheck(ContactsSortFilterModel *proxy, const QModelIndex &index)
{
    ContactsSortFilterModel *target = proxy;
    QModelIndex row = index;
    if (proxy == m_selectedProxy) {
        // A chosen contact that the tree does not show is taken off the list
        // itself; its missing row would stand for the whole tree.
        const QModelIndex common = toCommon(index);
        if (common.isValid()) {
            target = m_commonProxy;
            row = common;
        }
    }
    target->uncheck(row);
    ContactsSelectView *picker = view();
    // A row from the chosen list was moved to the full list above, so this is true only for a row
    // clicked in the search results.
    if (target == m_searchProxy) {
        target->updateRecentChatNode(m_lastClicked);
        if (picker)
            picker->updateScrollBarValue(picker->getSearchPopupTreeView());
    }
    // Taking a contact off frees a place, so rows disabled when the maximum was reached are
    // enabled again.
    if (isTooltipMode()) {
        target->processAllEnabled(QModelIndex());
        repaintTree();
    }
    if (m_mode == InviteToClassModel) {
        target->updateAllItemsStatus(QModelIndex());
        if (picker)
            picker->getCommonTreeView()->updateFreezeWidget();
    }
}

void ContactsSelectModel::checkOpenPicker(ContactsSortFilterModel *proxy, const QModelIndex &index)
{
    ContactsSortFilterModel *target = proxy;
    QModelIndex row = index;
    if (!toCommonForCheck(target, row))
        return;
    const int checked = checkedCount();
    const int disabled = disabledCount();
    // Disabled contacts use up the maximum as well. With a maximum of 10, 7 checked and 2
    // disabled, 9 is below 10 and the click goes through; since 9 + 1 reaches 10, the rest is
    // disabled with it. The next click finds 10 and only gets the tooltip.
    if (isTooltipMode()) {
        if (checked + disabled >= m_maxChecked)
            showTooltip();
        else
            checkWithLimit(target, row, AtOneTime, checked + disabled + 1 >= m_maxChecked);
        return;
    }
    if (m_maxChecked != -1 && checked + disabled >= m_maxChecked) {
        const char *id = m_mode == ForwardMessagesModel ? "ID_MsgSelect_ContactsSelectMaxTip"
                : m_mode == LessonRoleRecentChatsModel  ? "ID_Cluster_Notice_SelectMaxNum"
                                                        : "ID_ContactsSelect_SelectedMost";
        showMessage(textById(id).arg(m_maxChecked));
        return;
    }
    int limit = -1;
    if (m_mode == DocCollaboratorModel)
        target->setPermision(row, limit);
    checkWithLimit(target, row, -1, false);
}

// The tests run from the strictest refusal to the softest: the maximum, the tooltip rules, the
// member cap, the number allowed in one go. Only a group that passes them all and still does not
// fit is cut down to the room left.
void ContactsSelectModel::checkClassPicker(QAbstractItemModel *model, const QModelIndex &index)
{
    auto *proxy = qobject_cast<Proxy *>(model);
    if (!proxy)
        return;
    const int checked = checkedCount();
    const int disabled = disabledCount();
    const int unchecked = uncheckedCount(index);

    // A maximum of -1 is no maximum: it never refuses anything.
    if (m_invitationCheck && m_maxChecked != -1 && checked >= m_maxChecked) {
        if (m_tooltipEnabled && !m_tooltipText.isEmpty()) {
            showTooltip();
        } else {
            showMessage(textById(m_mode == LessonRoleRecentChatsModel
                                         ? "ID_Cluster_Notice_SelectMaxNum"
                                         : "ID_ContactsSelect_SelectedMost")
                                .arg(m_maxChecked));
        }
        return;
    }
    // A group that does not fit is refused whole here, not cut. With a maximum of 30 and 25
    // checked, a group with 8 unchecked contacts makes 33 and shows the tooltip; one with 5 makes
    // exactly 30 and is checked.
    if (isTooltipMode()) {
        if (checked + unchecked > m_maxChecked)
            showTooltip();
        else
            checkWithLimit(proxy, index, AtOneTime, checked + 1 >= m_maxChecked);
        return;
    }

    // Disabled contacts count towards the cap, so the picker can be full with fewer contacts
    // checked than the cap allows.
    int total = checked + disabled;
    if (m_memberCap != -1 && total >= m_memberCap) {
        showMessage(textById("ID_ContactsSelect_ClassMembershipHasBeenCapped"));
        return;
    }
    const bool group = isGroupRow(index);
    // With AtOneTime contacts checked only a group the proxy reports as empty still gets through,
    // and it needs no limit.
    if (m_memberCap != -1 && checked >= AtOneTime) {
        if (group && proxy->isEmptyZoomItem(index))
            checkWithLimit(proxy, index, -1, false);
        else
            showMessage(textById("ID_ContactsSelect_SelectedMostAtOneTime").arg(AtOneTime));
        return;
    }

    // A cap of 250 gives 100 and a cap of 40 gives 40. A cap of -1 gives -1, no limit, and the
    // test below then keeps m_maxChecked from replacing it.
    int limit = std::min(AtOneTime, m_memberCap);
    if (m_maxChecked != -1 && limit != -1)
        limit = std::min(limit, m_maxChecked);
    bool cut = false;
    // With a cap of 40, 30 checked and a group of 20 unchecked, 50 exceeds 40: the limit becomes
    // 10 and, with none disabled, total becomes 40. For a limit of -1 this is true for every
    // group, but subtracting checked leaves it at -1 or lower, still no limit.
    if (group && checked + unchecked > limit) {
        // What is left of the allowance; at 0 or below the proxy would read
        // it as no limit at all and check the whole group.
        if (limit != -1 && unchecked > 0 && limit - checked <= 0) {
            showMessage(textById("ID_ContactsSelect_SelectedMost").arg(m_maxChecked));
            return;
        }
        limit -= checked;
        total += limit;
        cut = true;
    }

    // Translated only now, because the counts and group tests above were made on the index as
    // clicked.
    ContactsSortFilterModel *target = proxy;
    QModelIndex row = index;
    if (!toCommonForCheck(target, row))
        return;
    checkWithLimit(target, row, limit, false);

    // Tells the user why only part of the group was checked. With a cap of 300, 90 checked and 20
    // unchecked, 110 reaches 101 and the one-go message appears; the example of 40 above gets the
    // membership message. A group cut by m_maxChecked alone may meet neither test and is cut
    // without a message.
    if (cut && m_memberCap != -1) {
        if (checked >= AtOneTime || checked + unchecked >= AtOneTime + 1)
            showMessage(textById("ID_ContactsSelect_SelectedMostAtOneTime").arg(AtOneTime));
        else if (total >= m_memberCap)
            showMessage(textById("ID_ContactsSelect_ClassMembershipHasBeenCapped"));
    }
}

// An invalid index stands for the whole list in both directions. Without a maximum or a cap, at
// most AtOneTime contacts are checked.
void ContactsSelectModel::onSelectAll(bool isChecked)
{
    if (!isChecked) {
        m_commonProxy->uncheck(QModelIndex());
        return;
    }
    int limit = AtOneTime;
    if (m_maxChecked != -1) {
        // With a maximum set nothing is cut here. onClickOkBtn also skips its test of the maximum
        // while the view says everything is selected.
        limit = std::numeric_limits<int>::max();
    } else if (m_memberCap != -1) {
        // A used-up cap would reach the proxy as no limit at all.
        if (m_memberCap <= 0) {
            showMessage(textById("ID_ContactsSelect_ClassMembershipHasBeenCapped"));
            // Nothing was checked, so the select-all box is put back to match.
            if (ContactsSelectView *picker = view())
                picker->setCheckedSelectAll(false);
            return;
        }
        limit = std::min(m_memberCap, AtOneTime);
    }
    m_commonProxy->check(QModelIndex(), limit);
}

void ContactsSelectModel::onClickOkBtn()
{
    // Works only as a slot of the view: called directly there is no sender and nothing happens.
    auto *picker = qobject_cast<ContactsSelectView *>(sender());
    if (!picker)
        return;
    const int checked = checkedCount();
    const int total = checked + disabledCount();
    // Tested again on OK because the cap arrives from the server and may come after contacts were
    // checked. Disabled contacts count here but not towards the maximum below.
    if (m_memberCap != -1 && total > m_memberCap) {
        showMessage(textById("ID_ContactsSelect_ClassMembershipHasBeenCapped"));
        return;
    }
    if (m_maxChecked != -1 && !picker->isSelectedAll() && checked > m_maxChecked) {
        showMessage(textById("ID_ContactsSelect_SelectedMost").arg(m_maxChecked));
        return;
    }
    // Nothing after this uses a member of the model, so it does not matter to the tracking whether
    // a receiver closes the picker. Clearing the page afterwards makes each visit count once.
    emit okBtnClicked();
    OrvTrack *track = OrvTrack::instance();
    if (!track->classContactsForwardPage().isEmpty()) {
        track->track(QStringLiteral("AddVeltraContacts"), QVariantMap());
        track->setClassContactsForwardPage(QString());
    }
}

void ContactsSelectModel::onSearchTextChanged(QString text)
{
    ContactsSelectView *picker = view();
    if (!picker)
        return;
    // The filter has to change first: the status update, the expanding and the measuring below all
    // work on the rows it leaves. With an empty text the full list is refreshed instead and the
    // popup gets height 0.
    m_searchProxy->setFilterString(text);
    (text.isEmpty() ? m_commonProxy : m_searchProxy)->updateAllItemsStatus(QModelIndex());
    picker->getCommonTreeView()->updateFreezeWidget();
    ContactsTreeView *popup = picker->getSearchPopupTreeView();
    popup->expandAll();
    int height = 0;
    if (!text.isEmpty()) {
        // Enough to tell a shown popup from an empty one: measuring all of a
        // large result would cost a style option per row at every keystroke.
        m_searchProxy->enumChildHeight(QModelIndex(), popup, height,
                                       ContactsSelectView::ShownPopupHeight);
    }
    picker->adjustPopupWidgetHeight(height);
}

void ContactsSelectModel::onClickTreeItem(QModelIndex index, QMouseEvent *event)
{
    auto *picker = qobject_cast<ContactsSelectView *>(sender());
    if (!picker || !index.isValid())
        return;
    ContactsTreeView *tree = picker->getCommonTreeView();
    const int type = index.data(ContactsTreeModel::ItemTypeRole).toInt();
    // Only group rows open and close. The recent chats group is left as it is, and so is a row
    // without a valid size.
    if (!Item::isZoomType(type) || type == Item::RecentChatsZoom
        || !tree->sizeHintForIndex(index).isValid())
        return;
    if (m_mode == InviteToClassModel && event) {
        const QRect row = tree->visualRect(index);
        const int w = row.width();
        const int h = row.height();
        // The area is a 16 x 16 square, 6 pixels from the row's left edge and vertically centred.
        // For a row 300 wide and 40 high it covers x 6 to 21 and y 12 to 27. A click inside it
        // neither opens nor closes the group.
        if (row.adjusted(6, (h - 16) / 2, 22 - w, (16 - h) / 2).contains(event->pos()))
            return;
    }
    if (tree->isExpanded(index))
        tree->collapse(index);
    else
        tree->expand(index);
}

void ContactsSelectModel::onItemsLayoutChanged()
{
    emit updateSelectedInfo(checkedCount(), uncheckedCount(QModelIndex()),
                            ContactsTreeItem::defaultPermission());
}

void ContactsSelectModel::initTreeState()
{
    m_commonProxy->updateAllItemsStatus(QModelIndex());
    ContactsSelectView *picker = view();
    // The recent chats are always opened; the user's own groups and friends only when the list has
    // no school group.
    std::vector<int> groups { Item::RecentChatsZoom };
    if (!m_commonProxy->hasSchoolZoom()) {
        groups.push_back(Item::MyGroupsZoom);
        groups.push_back(Item::MyFriendsZoom);
    }
    if (picker && m_tree) {
        ContactsTreeView *tree = picker->getCommonTreeView();
        for (int type : groups) {
            // A group row is found by an id made from its own type number. The index belongs to
            // the tree and must be mapped to the proxy before the view can use it; a group that is
            // filtered out maps to an invalid index and is skipped.
            const QModelIndex source = m_tree->indexByValue(
                    QModelIndex(), type,
                    ClusterID(quint64(type), OrvEngine::ClusterTypeContactsGroup));
            const QModelIndex row = m_commonProxy->mapFromSource(source);
            if (row.isValid() && !tree->isExpanded(row))
                tree->expand(row);
        }
    }
    emit itemCountChanged(m_commonProxy->isEmpty(QModelIndex()));
}

void ContactsSelectModel::showMessage(const QString &text)
{
    ContactsSelectView *picker = view();
    if (!picker)
        return;
    ThemeMessageBox<1>::information(picker, OrvUtils::getMessageBoxTitle(QMessageBox::Information),
                                    text, OrvMessageBox::Ok, OrvMessageBox::NoButton);
}

void ContactsSelectModel::showTooltip()
{
    // Bound to this, so the call is dropped if the model is deleted within the 100 ms. The view
    // and the text are read when the timer fires, not when the tooltip is asked for.
    QTimer::singleShot(100, this, [this] {
        ContactsSelectView *picker = view();
        if (!picker)
            return;
        QCustomToolTip *tip = QCustomToolTip::instance();
        const QFontMetrics metrics = tip->fontMetrics();
        // The tooltip is placed by its corner, so half the text's size is taken off to centre it:
        // with the view's centre at x 800 and a text 200 wide it goes to 700.
        QPoint at = picker->mapToGlobal(picker->rect().center());
        at.rx() -= metrics.horizontalAdvance(m_tooltipText) / 2;
        at.ry() -= metrics.height() / 2;
        tip->setFontSize(14);
        tip->showText(at, m_tooltipText, picker, 3000, false, QMargins(28, 10, 28, 10),
                      QColor(QStringLiteral("#FFFFFF")), QColor(0, 0, 0, 183));
    });
}

void ContactsSelectModel::repaintTree()
{
    // Item views paint on their viewport, so that is the widget to update.
    if (ContactsSelectView *picker = view())
        picker->getCommonTreeView()->viewport()->update();
}

QList<ClusterID> ContactsSelectModel::getSelectedContacts() const
{
    QList<ClusterID> contacts;
    m_selectedProxy->enumChecked(QModelIndex(), contacts);
    return contacts;
}

// Organisation members and school staff carry the user id in the cluster id itself, while a user
// cluster has to be looked up in the engine and is left out when unknown. Groups and other kinds
// are dropped.
std::vector<quint64> ContactsSelectModel::getSelectedUsers() const
{
    auto *engine = OrvEngine::ContactsEngine::instance();
    std::vector<quint64> uids;
    for (const ClusterID &id : getSelectedContacts()) {
        switch (id.type) {
        case OrvEngine::ClusterTypeOrgMember:
        case OrvEngine::ClusterTypeSchoolStaff:
            uids.push_back(id.id);
            break;
        case OrvEngine::ClusterTypeUser:
            if (const OrvEngine::UserInfoPtr user = engine->userInfoByClusterId(id))
                uids.push_back(user->uid());
            break;
        default:
            break;
        }
    }
    // One person can be chosen through several rows. std::unique only removes neighbours, hence
    // the sort: 7, 3, 7 becomes 3, 7, 7 and then 3, 7. The result is therefore in id order, not in
    // the order of choosing.
    std::sort(uids.begin(), uids.end());
    uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
    return uids;
}

std::map<ClusterID, int> ContactsSelectModel::getSelectedPermissions() const
{
    std::map<ClusterID, int> permissions;
    m_selectedProxy->enumCheckedWithPermission(QModelIndex(), permissions);
    return permissions;
}

// The reverse of getSelectedUsers: each user id becomes every cluster id the person may be listed
// under, two or three of them. They are not checked against the tree, so some may have no row.
QList<ClusterID> ContactsSelectModel::userRows(const std::vector<quint64> &uids, bool keepOwn) const
{
    auto *engine = OrvEngine::ContactsEngine::instance();
    const quint64 own = OrvEngine::CoreEngine::instance()->currentUid();
    QList<ClusterID> rows;
    for (quint64 uid : uids) {
        if (uid == own && !keepOwn)
            continue;
        if (const ClusterInfoPtr single = engine->singleClusterByUid(uid))
            rows.append(single->id());
        rows.append(ClusterID(uid, OrvEngine::ClusterTypeOrgMember));
        rows.append(ClusterID(uid, OrvEngine::ClusterTypeSchoolStaff));
    }
    return rows;
}

void ContactsSelectModel::setCheckedContacts(const QList<ClusterID> &contacts)
{
    m_commonProxy->setCheckedItems(QModelIndex(), contacts);
}

void ContactsSelectModel::setDisableSelectedContacts(const QList<ClusterID> &contacts)
{
    m_commonProxy->setDisableItems(contacts);
}

void ContactsSelectModel::setDisableUsers(const std::vector<quint64> &uids)
{
    m_commonProxy->setDisableItems(userRows(uids, false));
    // The groups follow after their contacts, since a group's state depends on the rows below it.
    m_commonProxy->resetParentEnableState(QModelIndex());
}

void ContactsSelectModel::setCheckedUsers(const std::vector<quint64> &uids)
{
    // The user's own id is kept only in SingleUsersModel; elsewhere it is skipped even if the
    // caller passes it.
    m_commonProxy->setCheckedItems(QModelIndex(), userRows(uids, m_mode == SingleUsersModel));
}

// Checks people only below the single users group, so their rows in other groups are not touched
// by this call.
void ContactsSelectModel::setCheckedSingleUsers(const std::vector<quint64> &uids)
{
    const quint64 own = OrvEngine::CoreEngine::instance()->currentUid();
    QList<ClusterID> rows;
    for (quint64 uid : uids) {
        if (uid == own)
            continue;
        rows.append(ClusterID(uid, OrvEngine::ClusterTypeOrgMember));
        rows.append(ClusterID(uid, OrvEngine::ClusterTypeSchoolStaff));
    }
    if (!m_tree)
        return;
    const QModelIndex group = m_tree->indexByValue(
            QModelIndex(), Item::SingleUsersZoom,
            ClusterID(quint64(Item::SingleUsersZoom), OrvEngine::ClusterTypeContactsGroup));
    if (!group.isValid())
        return;
    // A group the tree does not show would stand for the whole tree.
    const QModelIndex shown = m_commonProxy->mapFromSource(group);
    if (shown.isValid())
        m_commonProxy->setCheckedItems(shown, rows);
}

void ContactsSelectModel::setSingleCourseId(quint64 courseId)
{
    if ((m_mode == SingleUsersModel || m_mode == SingleUsersAndSchoolModel) && m_tree)
        m_tree->setCustomCourseId(courseId);
}

void ContactsSelectModel::setSingleUsers(const std::vector<quint64> &uids, ClusterID *cluster)
{
    if ((m_mode != SingleUsersModel && m_mode != SingleUsersAndSchoolModel) || !m_tree)
        return;
    const std::vector<quint64> copy = uids;
    if (cluster)
        m_tree->setSingleUsers(copy, *cluster);
    else
        m_tree->setSingleUsers(copy);
    // The full list is brought up to date 300 ms later. The timer is bound to this and does
    // nothing once the model is gone.
    QTimer::singleShot(300, this, [this] { m_commonProxy->updateSourceModel(QModelIndex()); });
    if (m_mode != SingleUsersAndSchoolModel)
        return;
    // Queued, so the schools are folded after the caller has returned to the event loop. The view
    // and the tree may have gone by then and are tested again.
    QMetaObject::invokeMethod(
            this,
            [this] {
                ContactsSelectView *picker = view();
                if (!picker || !m_tree)
                    return;
                std::vector<QModelIndex> schools;
                m_tree->indexByZoomType(QModelIndex(), Item::SchoolZoom, schools);
                for (const QModelIndex &school : schools) {
                    const QModelIndex row = m_commonProxy->mapFromSource(school);
                    if (row.isValid())
                        picker->getCommonTreeView()->collapse(row);
                }
            },
            Qt::QueuedConnection);
}

void ContactsSelectModel::beginSingleUsers()
{
    if (isTooltipMode())
        m_commonProxy->processInitForceDisableState(QModelIndex());
}

void ContactsSelectModel::clearSingleUsers()
{
    // Enables the rows again before the single users are taken out of the tree, undoing what
    // beginSingleUsers set up in tooltip mode.
    if (isTooltipMode())
        m_commonProxy->processAllEnabled(QModelIndex());
    if (m_tree)
        m_tree->clearSingleUsers();
}

// The chosen list is left out: it works by its CheckedOnly flag, not by the kinds of contact a
// mode shows.
void ContactsSelectModel::unsetFilterMode(int flags)
{
    m_commonProxy->unsetFilterMode(flags);
    m_searchProxy->unsetFilterMode(flags);
}

void ContactsSelectModel::setFilterSchool(const std::vector<quint64> &schoolIds)
{
    // All three proxies get the same schools, so checkedCount, which reads the chosen list, is
    // filtered like the rows on show.
    m_commonProxy->setFilterSchool(schoolIds);
    m_selectedProxy->setFilterSchool(schoolIds);
    m_searchProxy->setFilterSchool(schoolIds);
}

void ContactsSelectModel::clearFilterSchool()
{
    m_commonProxy->clearFilterSchool();
    m_selectedProxy->clearFilterSchool();
    m_searchProxy->clearFilterSchool();
}

// Replaces the 5 set in the constructor, for the full list only; the search results are not
// changed.
void ContactsSelectModel::setFilterLatestChats(int count)
{
    m_commonProxy->filterLatestChats(count);
}
