/*
 * Joins a picker's view and model and gives callers one object to configure the picker and read
 * the choice. The constructor wires the two sides' signals together, then waits for two futures in
 * turn: first the view's UI, then the model's data. After both, fillDataToView gives the view its
 * three tree models. The option setters and the getters forward directly to m_view or m_model
 * without a null check, so both constructor arguments must be of the picker's own types.
 */
#include "picker/contactsselectviewmodel.h"

#include "picker/contactsselectmodel.h"
#include "picker/contactsselectview.h"

#include "contacts/contactssortfiltermodel.h"

#include <QFutureWatcher>

using OrvEngine::ClusterID;

namespace {

// Runs done on a later event-loop turn once future has finished, unless
// context is gone by then.
void whenFinished(const QFuture<void> &future, QObject *context, std::function<void()> done)
{
    // The watcher is a child of context, so it dies with it and done is then not called.
    auto *watcher = new QFutureWatcher<void>(context);
    // Connected before setFuture, because a future that has already finished would otherwise race
    // with the connection and its signal could be lost.
    QObject::connect(watcher, &QFutureWatcher<void>::finished, context,
                     [watcher, done = std::move(done)] {
                         // deleteLater instead of delete: the watcher is the sender of the signal
                         // being handled here.
                         watcher->deleteLater();
                         // A canceled future also reports finished. In that case done is skipped,
                         // and the steps that would follow it do not start.
                         if (!watcher->isCanceled())
                             done();
                     });
    watcher->setFuture(future);
}

} // namespace

ContactsSelectViewModel::ContactsSelectViewModel(ViewBase *view, ModelBase *model, QObject *parent)
    : ViewModelBase(view, model, parent, nullptr)
    , m_view(dynamic_cast<ContactsSelectView *>(view))
    , m_model(dynamic_cast<ContactsSelectModel *>(model))
{
    // With either cast null nothing is connected and no wait starts. The forwarding methods need
    // both pointers, so they must not be called on an object that left here.
    if (!m_view || !m_model)
        return;
    ContactsSelectView *v = m_view;
    ContactsSelectModel *m = m_model;
    connect(v, &ContactsSelectView::searchTextChanged, m,
            &ContactsSelectModel::onSearchTextChanged);
    connect(v, &ContactsSelectView::clickTreeItem, m, &ContactsSelectModel::onClickTreeItem);
    // Model and view inform each other in both directions: item counts go to the view, and each
    // finished layout comes back to the model.
    connect(m, &ContactsSelectModel::itemCountChanged, v, &ContactsSelectView::onItemCountChanged);
    connect(v, &ContactsSelectView::itemsLayoutChanged, m,
            &ContactsSelectModel::onItemsLayoutChanged);
    connect(m, &ContactsSelectModel::updateSelectedInfo, v,
            &ContactsSelectView::onUpdateSelectedInfo);
    connect(v, &ContactsSelectView::selectAll, m, &ContactsSelectModel::onSelectAll);
    connect(v, &ContactsSelectView::checkItem, m, &ContactsSelectModel::onCheckItem);
    // The OK click takes a detour through the model. Callers hear okBtnClicked when the model
    // emits its own signal, not when the button is pressed, while cancel below goes from the view
    // to the caller directly.
    connect(v, &ContactsSelectView::okBtnClicked, m, &ContactsSelectModel::onClickOkBtn);
    connect(m, &ContactsSelectModel::okBtnClicked, this, &ContactsSelectViewModel::okBtnClicked);
    connect(v, &ContactsSelectView::cancelBtnClicked, this,
            &ContactsSelectViewModel::cancelBtnClicked);
    connect(v, &ContactsSelectView::emptyChagned, this, &ContactsSelectViewModel::emptyChagned);

    // First of the two waits. Passing this as context keeps the lambda from running after the
    // object is destroyed.
    whenFinished(v->getUIInitializedFuture(), this, [this] { setUIReady(); });
}

ContactsSelectViewModel::~ContactsSelectViewModel() = default;

// The view comes first because the model and the returned object both take it as an argument. It
// is the parent of the returned object, so a caller must not use that pointer after the widget is
// deleted.
ContactsSelectViewModel *ContactsSelectViewModel::createContactsSelectTool(SelectWidgetModel mode,
                                                                           const ClusterID &cluster,
                                                                           QWidget *parent,
                                                                           bool adaptiveLayout)
{
    auto *view = new ContactsSelectView(mode, parent, adaptiveLayout);
    auto *model = new ContactsSelectModel(mode, cluster, view);
    return new ContactsSelectViewModel(view, model, view);
}

// Second wait, started once the UI is up. Even if the data was ready long before, fillDataToView
// runs on a later turn of the event loop, not inside this call.
void ContactsSelectViewModel::setUIReady()
{
    whenFinished(m_model->getDataReadyFuture(), this, [this] { fillDataToView(); });
}

// Runs after both futures have finished. initTreeState comes last, when the view already has its
// three tree models.
void ContactsSelectViewModel::fillDataToView()
{
    m_view->setCommonTreeViewModel(m_model->getCommonTreeModel());
    m_view->setSelectedTreeViewModel(m_model->getSelectedTreeModel());
    m_view->setSearchTreeViewModel(m_model->getSearchTreeModel());
    m_model->initTreeState();
}

QWidget *ContactsSelectViewModel::getContactsSelectWidget() const
{
    return m_view;
}

QList<ClusterID> ContactsSelectViewModel::getSelectedContacts() const
{
    return m_model->getSelectedContacts();
}

std::vector<quint64> ContactsSelectViewModel::getSelectedUsers() const
{
    return m_model->getSelectedUsers();
}

QList<YDocContacts> ContactsSelectViewModel::getSelectedYDocContacts() const
{
    QList<YDocContacts> contacts;
    // Each entry holds the identity first and the permission second, while YDocContacts declares
    // permission first, so the two are swapped: an entry (id, 1) becomes { 1, id }. The order of
    // the entries is kept.
    for (const auto &entry : m_model->getSelectedPermissions())
        contacts.append({ entry.second, entry.first });
    return contacts;
}

bool ContactsSelectViewModel::isSelectedAll() const
{
    return m_view->isSelectedAll();
}

bool ContactsSelectViewModel::isEmpty() const
{
    return m_view->isEmpty();
}

bool ContactsSelectViewModel::isAutoSend() const
{
    return m_view->isAutoSend();
}

// Like the other option setters, this is not held back until the futures finish, so it may reach
// the view before the trees are filled.
void ContactsSelectViewModel::setAllowSelectAll(bool allow)
{
    m_view->setAllowSelectAll(allow);
}

void ContactsSelectViewModel::setCheckedSelectAll(bool checked)
{
    m_view->setCheckedSelectAll(checked);
}

void ContactsSelectViewModel::enabledOkBtnSelectNone()
{
    m_view->enabledOkBtnSelectNone();
}

void ContactsSelectViewModel::setSelectedDescText(const QString &text)
{
    m_view->setSelectedDescText(text);
}

void ContactsSelectViewModel::setNoneContactsLabelText(const QString &text)
{
    m_view->setNoneContactsLabelText(text);
}

void ContactsSelectViewModel::setNoSearchResultsText(const QString &text)
{
    m_view->setNoSearchResultsText(text);
}

void ContactsSelectViewModel::setSeachLineEditPlaceholderText(const QString &text)
{
    m_view->setSeachLineEditPlaceholderText(text);
}

void ContactsSelectViewModel::setMaxChecked(int maxChecked)
{
    m_model->setMaxChecked(maxChecked);
}

void ContactsSelectViewModel::setInvitationModelSelectingCheck(bool check)
{
    m_model->setInvitationModelSelectingCheck(check);
}

void ContactsSelectViewModel::setSchoolId(quint64 schoolId)
{
    m_model->setSchoolId(schoolId);
}

void ContactsSelectViewModel::setCustomSelectMode(CustomSelectMode mode)
{
    m_model->setCustomSelectMode(mode);
}

void ContactsSelectViewModel::setToolTip(bool enabled, const QString &text)
{
    m_model->setToolTip(enabled, text);
}

void ContactsSelectViewModel::requestSchoolSetting(quint64 schoolId, int currentMemberCount)
{
    m_model->requestSchoolSetting(schoolId, currentMemberCount);
}

void ContactsSelectViewModel::setCheckedContacts(const QList<ClusterID> &contacts)
{
    m_model->setCheckedContacts(contacts);
}

void ContactsSelectViewModel::setDisableSelectedContacts(const QList<ClusterID> &contacts)
{
    m_model->setDisableSelectedContacts(contacts);
}

void ContactsSelectViewModel::setDisableUsers(const std::vector<quint64> &uids)
{
    m_model->setDisableUsers(uids);
}

void ContactsSelectViewModel::setCheckedUsers(const std::vector<quint64> &uids)
{
    m_model->setCheckedUsers(uids);
}

void ContactsSelectViewModel::setCheckedSingleUsers(const std::vector<quint64> &uids)
{
    m_model->setCheckedSingleUsers(uids);
}

void ContactsSelectViewModel::setSingleCourseId(quint64 courseId)
{
    m_model->setSingleCourseId(courseId);
}

void ContactsSelectViewModel::setSingleUsers(const std::vector<quint64> &uids)
{
    // Both overloads end in the same model method; the null pointer says that the caller gave no
    // cluster.
    m_model->setSingleUsers(uids, nullptr);
}

void ContactsSelectViewModel::setSingleUsers(const std::vector<quint64> &uids, ClusterID &cluster)
{
    // The model gets the address of the caller's own object, not a copy, hence the non-const
    // reference.
    m_model->setSingleUsers(uids, &cluster);
}

void ContactsSelectViewModel::beginSingleUsers()
{
    m_model->beginSingleUsers();
}

void ContactsSelectViewModel::clearSingleUsers()
{
    m_model->clearSingleUsers();
}

void ContactsSelectViewModel::unsetFilterMode(int flags)
{
    m_model->unsetFilterMode(flags);
}

void ContactsSelectViewModel::setFilterSchool(const std::vector<quint64> &schoolIds)
{
    m_model->setFilterSchool(schoolIds);
}

void ContactsSelectViewModel::clearFilterSchool()
{
    m_model->clearFilterSchool();
}

void ContactsSelectViewModel::setFilterLatestChats(int count)
{
    m_model->setFilterLatestChats(count);
}
