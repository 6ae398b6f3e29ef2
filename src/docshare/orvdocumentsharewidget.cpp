/*
 * Runs the share panel of one online document: it shows the link as a QR code, lets the owner set
 * the link permission, and lists the collaborators with theirs. A user's change appears at once,
 * or for a removal after the reply, and goes out through one of the request methods, whose reply
 * lands in the matching slot. That slot records what the server accepted or puts the earlier state
 * back. The last known server state lives in m_documentAuthInfo, the state on show in sharingOpen,
 * publicType and the member model, and updateDisplay redraws the panel from these. Link values are
 * 0 closed, 1 view and 2 edit; for a collaborator the server takes 0 as removal.
 */
#include "docshare/orvdocumentsharewidget.h"

#include "docshare/docsharelogging_p.h"
#include "docshare/docsharereply_p.h"
#include "docshare/documentmemberlistmodel.h"
#include "docshare/documentmemberlistviewitem.h"
#include "hub/textbyid.h"
#include "jsonvalues/jsonnumbers_p.h"

#include "ui_orvdocumentsharewidget.h"

#include "abstractitemviewtooltiper.h"
#include "balloontipinroom.h"
#include "contactsengine.h"
#include "coreengine.h"
#include "orvcustomnormaldialog.h"
#include "orvhttpmanager.h"
#include "orvtouch.h"
#include "orvtrack.h"
#include "orvutilsjson.h"
#include "orvutilsqrcode.h"
#include "orvutilsui.h"
#include "webproxyerror.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <qdrawutil.h>

namespace {

// Shared by the constructor, updateDisplay and chooseLinkRow. A row loses its mark when its label
// gets an empty style sheet.
const QString CheckedMark = QStringLiteral("image:url(:/images/orvshare/checked_normal.svg)");
const QString RowHovered = QStringLiteral("border-radius:0px;background:#F4F4F4;");
const QString RowPlain = QStringLiteral("border-radius:0px;background:#FFFFFF;");

} // namespace

// Builds the panel in a fixed order: window flags before the native window, the member model
// before the first updateDisplay, which counts its rows, and the tooltiper before the delegate
// that takes it.
OrvDocumentShareWidget::OrvDocumentShareWidget(quint64 fileId, quint64 ownerUid, bool viewOnly,
                                               QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_OrvDocumentShareWidget)
    , m_fileId(fileId)
{
    // Comes first so that the record type is registered before the model's signal or a row's
    // QVariant carries one.
    registerOnlieDocAuthMetaType();
    ui->setupUi(this);
    // Closing the panel deletes it, and so do the two deleteLater calls below, so a holder of a
    // pointer to it must expect it to vanish, for instance by using a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocus();
    // Must stay ahead of winId below: changing the flags later can recreate the native window, and
    // the connection to activeChanged would then hang on the old one.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::NoDropShadowWindowHint);

    // The stacked pages have fixed roles in setUrl: page_1 while the code is made, page for the
    // finished code, page_2 for a failure with its refresh button.
    connect(ui->page_2, &OrvQRcodeGeneratError::refreshBtnClicked, this,
            &OrvDocumentShareWidget::onRefreshBtnClicled);
    connect(ui->page, &OrvQRcodeSucessWidget::enlargeQRCodeClicked, this,
            &OrvDocumentShareWidget::onEnlargeQRCode);
    // Two buttons lead to the same sharing, as two do for copying below. The empty list leaves the
    // choice of targets to the client.
    for (QPushButton *share : { ui->shareToVeltra, ui->pushButton })
        connect(share, &QPushButton::clicked, this, [this] { shareToVeltra({}); });
    for (QPushButton *copy : { ui->copyLink, ui->pushButton_2 })
        connect(copy, &QPushButton::clicked, this, &OrvDocumentShareWidget::onCopyLink);
    connect(ui->openSharingBtn, &QPushButton::clicked, this, &OrvDocumentShareWidget::openSharing);
    connect(ui->inviteBtn, &QPushButton::clicked, this,
            &OrvDocumentShareWidget::inviteCollaborators);
    // The two link permission rows get their hover and mouse handling in eventFilter, not through
    // signals.
    ui->viewableWidget->installEventFilter(this);
    ui->editableWidget->installEventFilter(this);

    ui->label->setText(textById("ID_orvdocumentsharewidget_InviteCollaborate"));
    ui->label_2->setText(textById("ID_orvdocumentsharewidget_InvitedSomeOneIncollaboration"));
    ui->label_3->setText(textById("ID_orvdocumentsharewidget_ShareInPublic"));
    ui->label_4->setText(textById("ID_orvdocumentsharewidget_OnlyCollaboratorsCanAccess"));
    ui->label_4->setText(textById("ID_orvdocumentsharewidget_OpenLinkPublicSharing"));
    ui->label_5->setText(textById("ID_orvdocumentsharewidget_Viewable"));
    ui->label_7->setText(textById("ID_orvdocumentsharewidget_linkCanSeeDoc"));
    ui->label_9->setText(textById("ID_orvdocumentsharewidget_Editable"));
    ui->label_10->setText(textById("ID_orvdocumentsharewidget_linkCanEditDoc"));
    ui->label_8->setText(textById("ID_orvdocumentsharewidget_ShareViaWechat"));
    ui->pushButton->setText(textById("ID_ShareToVeltra"));
    ui->pushButton_2->setText(textById("ID_orvdocumentsharewidget_CopyLink"));
    ui->editableLable->setStyleSheet(CheckedMark);
    // The mark is a style sheet picture, which assistive tools cannot read, so the state is also
    // kept as text. Wherever one changes, the other has to change with it.
    ui->editableLable->setAccessibleDescription(QStringLiteral("checked"));
    ui->viewableLable->setAccessibleDescription(QStringLiteral("unchecked"));
    ui->page->setIsShowBackgroundImage(false);
    ui->page_1->setIsShowBackgroundImage(false);
    ui->page_2->setIsShowBackgroundImage(false);
    ui->stackedWidget->setCurrentWidget(ui->page_1);

    // Forces the native window into being; before that windowHandle returns null and the panel
    // would miss the loss of activation.
    winId();
    if (QWindow *window = windowHandle()) {
        connect(window, &QWindow::activeChanged, this, [this] {
            // deleteLater and not delete, because this runs inside a signal of the panel's own
            // window, which has to outlive the call.
            if (!isActiveWindow() && !m_busy)
                deleteLater();
        });
    }
    connect(OrvTouch::instance(), &OrvTouch::mousePressed, this,
            [this](QWindow *, const QPoint &pos, bool) {
                // The position is global and is mapped into the panel first. rect() takes in the
                // 20-pixel border around the card, so a press on that border does not count as
                // outside.
                if (!rect().contains(mapFromGlobal(pos)) && !m_busy)
                    deleteLater();
            });

    m_memberModel = new DocumentMemberListModel(this);
    connect(m_memberModel, &DocumentMemberListModel::signalAuthChanged, this,
            &OrvDocumentShareWidget::onAuthChanged);
    m_tooltiper = new AbstractItemViewTooltiper(ui->listView, this);
    m_delegate = new DocumentMemberListViewItem(m_tooltiper, this);
    connect(m_delegate, &DocumentMemberListViewItem::deleteItem, this,
            &OrvDocumentShareWidget::onDeleteAuthor);
    ui->listView->setAttribute(Qt::WA_MacShowFocusRect, false);
    ui->listView->setFocusPolicy(Qt::NoFocus);
    ui->listView->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->listView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tracking delivers mouse moves with no button held, and WA_Hover on the viewport makes it
    // repaint as the cursor enters and leaves.
    ui->listView->setMouseTracking(true);
    ui->listView->viewport()->setAttribute(Qt::WA_Hover);
    ui->listView->setModel(m_memberModel);
    ui->listView->setItemDelegate(m_delegate);
    ui->listView->viewport()->installEventFilter(m_tooltiper);
    // updateDisplay caps the list's height and both scroll bars are off, so a longer list is
    // scrolled without bars, in pixels instead of whole rows.
    ui->listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    // For anyone but the owner, or with viewOnly set, no collaborators are requested and both
    // flags stay false, which leaves the panel at its small view-only size.
    if (ownerUid == OrvEngine::CoreEngine::instance()->currentUid() && !viewOnly) {
        requestOnlineDocAuthInfo(QString::number(fileId));
        canManage = true;
        m_mayManage = true;
    }
    updateDisplay();
    OrvUtils::styleBold(ui->label);
    OrvUtils::styleBold(ui->label_3);
}

OrvDocumentShareWidget::~OrvDocumentShareWidget()
{
    // Frees just the structure of pointers; the widgets it points to are children of the panel and
    // go with the QWidget base afterwards.
    delete ui;
}

// Clearing m_mayManage as well as canManage matters: a collaborator reply still on its way copies
// m_mayManage into canManage and would otherwise bring management back. Passing false later does
// not restore either flag.
void OrvDocumentShareWidget::setFromData(bool fromData, quint64 id)
{
    m_fromData = fromData;
    m_fromDataId = id;
    if (fromData) {
        canManage = false;
        m_mayManage = false;
    }
    updateDisplay();
}

int OrvDocumentShareWidget::getPublicType()
{
    // publicType can hold 1 or 2 while sharing is closed (it starts as 1), so it means nothing
    // without sharingOpen.
    return sharingOpen ? publicType : 0;
}

void OrvDocumentShareWidget::requestOnlineDocAuthInfo(QString fileId)
{
    OrvHttpManager::requestOnlineDocAuthInfo(
            fileId,
            [this](const ResponsePodPtr &reply) {
                const DocShareReply::Outcome r
                        = DocShareReply::read(reply, "onReplyOnlieDocAuthInfo", true);
                slotOnlineDocAuthInfo(r.networkError, r.errorNo, r.errorString, r.data);
            },
            DocShareReply::contextOf(this));
}

void OrvDocumentShareWidget::requestOnlineDocEditFileAuth(QString fileId, QString linkPermission)
{
    // The requested mode travels with the callback, because publicType may already have moved on
    // when the reply comes: after quick choices of view and then edit, the first reply must still
    // record 1.
    const int requested = linkPermission.toInt();
    OrvHttpManager::requestOnlineDocEditFileAuth(
            fileId, linkPermission,
            [this, requested](const ResponsePodPtr &reply) {
                const DocShareReply::Outcome r
                        = DocShareReply::read(reply, "onReplyOnlieDocEditFileAuth", false);
                slotOnlineDocEditFileAuth(r.networkError, r.errorNo, r.errorString, requested);
            },
            DocShareReply::contextOf(this));
}

// Sends one collaborator's new permission: auth is "1" for view, "2" for edit, "0" for removal.
// isUser tells the server whether id names a person or a class, since the two kinds of id are
// compared apart.
void OrvDocumentShareWidget::requestOnlineDocEditAuth(QString fileId, QString id, QString auth,
                                                      bool isUser)
{
    // What the list showed before this request, to show again if the
    // server refuses it.
    OnlieDocAuth before;
    before.type = isUser ? OnlieDocAuth::User : OnlieDocAuth::ClassOrCourse;
    before.id = id.toULongLong();
    // The panel's own copy is searched and not the model, which may already hold the new choice.
    // The copy follows the model at the next updateDisplay. With a row at 2 changed to view, this
    // finds 2, the value to restore on refusal. An unknown collaborator keeps 0, which reads as
    // edit.
    for (const OnlieDocAuth &known : m_documentAuthInfo.auths) {
        if (known.sameCollaborator(before))
            before.auth = known.auth;
    }
    OrvHttpManager::requestOnlineDocEditAuth(
            fileId, id, auth, isUser,
            [this, auth, before](const ResponsePodPtr &reply) {
                const DocShareReply::Outcome r
                        = DocShareReply::read(reply, "onReplyOnlineDocEditAuth", false);
                // Set again for each reply, right before the slot reads it. If removals of A and B
                // overlap, the reply for A then removes A even though B was asked for last.
                m_deleteTarget = before;
                slotOnlineDocEditAuth(r.networkError, r.errorNo, r.errorString, auth);
                // A refused removal needs no restoring, as its row stays in the list until the
                // server agrees.
                if (!DocShareReply::succeeded(r.networkError, r.errorNo) && auth.toInt() != 0)
                    m_memberModel->restoreAuth(before, before.auth);
            },
            DocShareReply::contextOf(this));
}

// Takes over the server's list of collaborators as a whole or not at all: the values are read into
// locals, and the members change once each id has proved readable.
void OrvDocumentShareWidget::slotOnlineDocAuthInfo(int networkError, int errorNo,
                                                   const QString &errorString, QString data)
{
    Q_UNUSED(errorString)
    if (!DocShareReply::succeeded(networkError, errorNo)) {
        updateDisplay();
        showTopmostTimps(WebProxyError::convertGeneralError(networkError, errorNo));
        return;
    }
    qCInfo(lcDocShare).noquote() << "slotOnlineDocAuthInfo:data:" << data;
    const QJsonObject info = OrvUtils::stringToJsonObject(data);
    // Ids that are no ids make the reply a failed one: the panel keeps what
    // it showed.
    JsonNumbers::ObjectReader numbers(info);
    const quint64 authorUid = numbers.number<quint64>("authorUid");
    std::vector<OnlieDocAuth> auths;
    // Gathers the outcome over the author, the classes and the users, so a single unreadable id
    // rejects the entire reply.
    bool idsRead = numbers.ok();
    for (const QJsonValue &value : info.value(QStringLiteral("courseAuths")).toArray()) {
        JsonNumbers::ObjectReader course(value.toObject());
        auths.push_back({ OnlieDocAuth::ClassOrCourse, course.number<quint64>("courseId"),
                          value.toObject().value(QStringLiteral("auth")).toInt(), false });
        idsRead = idsRead && course.ok();
    }
    for (const QJsonValue &value : info.value(QStringLiteral("userAuths")).toArray()) {
        JsonNumbers::ObjectReader user(value.toObject());
        auths.push_back({ OnlieDocAuth::User, user.number<quint64>("uid"),
                          value.toObject().value(QStringLiteral("auth")).toInt(), false });
        idsRead = idsRead && user.ok();
    }
    if (!idsRead) {
        qCInfo(lcDocShare) << "slotOnlineDocAuthInfo: a collaborator id is no id";
        updateDisplay();
        // errorNo reported success to get this far, so -1 stands in for it to give the message of
        // a failure.
        showTopmostTimps(WebProxyError::convertGeneralError(networkError, -1));
        return;
    }
    m_documentAuthInfo.authorUid = authorUid;
    m_documentAuthInfo.docAuth = info.value(QStringLiteral("docAuth")).toInt();
    // A reply answers what the document allows; it never gives management
    // to a panel that was refused it.
    canManage = m_mayManage;
    // The author's row is added just when there are other collaborators. One class and two users
    // give four rows with the author on top; with none the model stays empty, and updateDisplay
    // hides the list and uses the shorter card.
    if (!auths.empty())
        auths.insert(auths.begin(), { OnlieDocAuth::User, authorUid, 2, true });
    m_documentAuthInfo.auths = auths;

    m_memberModel->reset(m_documentAuthInfo.auths);
    qCInfo(lcDocShare) << "m_documentAuthInfo.docAuth" << m_documentAuthInfo.docAuth;
    // A docAuth of 0 closes sharing and leaves publicType at 0 too; openSharing sets it to 2 when
    // the user opens sharing again.
    sharingOpen = m_documentAuthInfo.docAuth != 0;
    publicType = m_documentAuthInfo.docAuth;
    updateDisplay();
}

// Flips the switch and shows the result before the server answers. Opening starts with edit (2)
// and closing sends 0; a refusal is undone in slotOnlineDocEditFileAuth.
void OrvDocumentShareWidget::openSharing()
{
    sharingOpen = !sharingOpen;
    publicType = sharingOpen ? 2 : 0;
    requestOnlineDocEditFileAuth(QString::number(m_fileId), QString::number(publicType));
    updateDisplay();
}

void OrvDocumentShareWidget::slotOnlineDocEditFileAuth(int networkError, int errorNo,
                                                       const QString &errorString, int auth)
{
    qCInfo(lcDocShare) << "slotOnlineDocEditFileAuth:" << networkError << errorNo << errorString;
    if (DocShareReply::succeeded(networkError, errorNo)) {
        // The panel already shows the change, so acceptance just moves the value that a later
        // refusal falls back to.
        m_documentAuthInfo.docAuth = auth;
        return;
    }
    // Show what the server last reported or accepted, not the refused
    // change (nor its inverse).
    sharingOpen = m_documentAuthInfo.docAuth != 0;
    // A closed document keeps the last publicType, since 0 matches neither row. Example: docAuth
    // is 0, the user opens sharing, the server refuses: sharingOpen returns to false, publicType
    // stays 2 and getPublicType gives 0.
    if (m_documentAuthInfo.docAuth != 0)
        publicType = m_documentAuthInfo.docAuth;
    updateDisplay();
    showTopmostTimps(WebProxyError::convertGeneralError(networkError, errorNo));
}

void OrvDocumentShareWidget::onAuthChanged(OnlieDocAuth ydocContacts)
{
    qCInfo(lcDocShare) << "onAuthChanged-----------------------" << ydocContacts.auth;
    // A change in the list stores edit as 0, but 0 sent to the server means removal. Hence 1
    // (view) goes out as 1 and 0 (edit) as 2.
    const int wire = ydocContacts.auth != 0 ? 1 : 2;
    requestOnlineDocEditAuth(QString::number(m_fileId), QString::number(ydocContacts.id),
                             QString::number(wire), ydocContacts.type != 1);
}

// Asks the server for the removal and leaves the row in place. The record is copied out of the
// index here, because the index may no longer fit the list when the reply arrives.
void OrvDocumentShareWidget::onDeleteAuthor(QAbstractItemModel *model, QModelIndex index)
{
    Q_UNUSED(model)
    const OnlieDocAuth row = index.data(Qt::DisplayRole).value<OnlieDocAuth>();
    m_deleteTarget = row;
    requestOnlineDocEditAuth(QString::number(m_fileId), QString::number(row.id),
                             QStringLiteral("0"), row.type != 1);
}

void OrvDocumentShareWidget::slotOnlineDocEditAuth(int networkError, int errorNo,
                                                   const QString &errorString, QString auth)
{
    Q_UNUSED(errorString)
    if (!DocShareReply::succeeded(networkError, errorNo)) {
        showTopmostTimps(WebProxyError::convertGeneralError(networkError, errorNo));
        return;
    }
    if (auth.toInt() == 0) {
        // Looked up afresh by collaborator, as a reset may have moved the row since the request; a
        // negative result means it is gone already and nothing is removed.
        const int row = m_memberModel->rowOf(m_deleteTarget);
        if (row >= 0)
            m_memberModel->remove(m_memberModel->index(row));
    }
    ui->listViewWidget->setVisible(m_memberModel->rowCount() > 0);
    sharingOpen = m_documentAuthInfo.docAuth != 0;
    // Besides redrawing, this copies the model's list into m_documentAuthInfo, so the accepted
    // permission becomes the one that a later refused request restores.
    updateDisplay();
}

void OrvDocumentShareWidget::showTopmostTimps(const QString &text)
{
    // The panel is the balloon's parent, so a balloon still on show goes when the panel does. The
    // text is set as plain text, so markup in it is not interpreted.
    auto *balloon = new BalloonTipInRoom(this);
    balloon->setText(text, Qt::PlainText, false);
    balloon->setTopmost(true);
    balloon->show();
}

void OrvDocumentShareWidget::shareToVeltra(const QList<OrvEngine::ClusterID> &targets)
{
    // The client may open windows of its own meanwhile: the panel stays.
    const QPointer<OrvDocumentShareWidget> guard(this);
    m_busy = true;
    Q_EMIT signalShareToVeltra(targets);
    // Slots connected directly run inside the emit and may delete the panel; the guard is null
    // then, and writing m_busy would touch freed memory.
    if (guard)
        m_busy = false;
}

// Counts from the panel's copy of the list, not from the model, so the copy has to be current. The
// author is left out: author, one class and two users give classes 1 and people 2.
void OrvDocumentShareWidget::statisticalCount(int &classes, int &people) const
{
    classes = 0;
    people = 0;
    for (const OnlieDocAuth &row : m_documentAuthInfo.auths) {
        if (row.type == OnlieDocAuth::ClassOrCourse)
            ++classes;
        else if (!row.isAuthor)
            ++people;
    }
}

// Redraws the panel from canManage, sharingOpen, publicType and the member model, and refreshes
// the copy of the collaborators on the way. Call it after changing one of these; it sends no
// request.
void OrvDocumentShareWidget::updateDisplay()
{
    const bool m = canManage;
    for (QWidget *managing :
         { ui->widget_2, ui->listViewWidget, ui->widget_6, static_cast<QWidget *>(ui->line) })
        managing->setVisible(m);
    // A spacer item is no widget and cannot be hidden, so the gaps between the hidden parts are
    // shrunk to nothing instead.
    const auto setSpacer = [](QSpacerItem *spacer, int height) {
        spacer->changeSize(0, height, QSizePolicy::Minimum, QSizePolicy::Minimum);
    };
    setSpacer(ui->verticalSpacer, m ? 30 : 0);
    setSpacer(ui->verticalSpacer_2, m ? 16 : 0);
    setSpacer(ui->verticalSpacer_3, m ? 10 : 0);
    setSpacer(ui->verticalSpacer_5, m ? 20 : 0);
    setSpacer(ui->verticalSpacer_4, m ? 20 : 0);

    if (!sharingOpen) {
        ui->openSharingBtn->setStyleSheet(
                QStringLiteral("image:url(:/images/orvshare/opensharing_close.svg)"));
        ui->label_4->setText(textById("ID_orvdocumentsharewidget_OnlyCollaboratorsCanAccess"));
    } else {
        ui->openSharingBtn->setStyleSheet(
                QStringLiteral("image:url(:/images/orvshare/opensharing_open.svg)"));
        ui->label_4->setText(textById("ID_orvdocumentsharewidget_OpenLinkPublicSharing"));
        // Any other value leaves both marks as they were.
        if (publicType == 1 || publicType == 2) {
            QLabel *chosen = publicType == 1 ? ui->viewableLable : ui->editableLable;
            QLabel *other = publicType == 1 ? ui->editableLable : ui->viewableLable;
            chosen->setStyleSheet(CheckedMark);
            chosen->setAccessibleDescription(QStringLiteral("checked"));
            other->setStyleSheet(QString());
            other->setAccessibleDescription(QStringLiteral("unchecked"));
        }
    }
    ui->viewAndEditWidget->setVisible(sharingOpen);

    const int rows = m_memberModel->rowCount();
    // Height of the card without management; the window then comes to 160.
    int card = 120;
    if (m && rows == 0) {
        ui->listViewWidget->hide();
        card = sharingOpen ? 366 : 294;
    } else if (m) {
        ui->listViewWidget->show();
        // Each row takes 34 pixels, up to a limit of 270: seven rows need 238, while eight would
        // need 272 and are cut to 270. Three rows with sharing open give a list of 102, a card of
        // 487 and a window of 527.
        const int list = std::min(34 * rows, 270);
        ui->listView->setFixedHeight(list);
        card = list + (sharingOpen ? 385 : 313);
    }
    ui->widget->setFixedHeight(card);
    // The extra 40 are the 20-pixel borders above and below the card, the same width as the
    // margins in paintEvent; change them together.
    setFixedHeight(card + 40);

    // Has to precede the count below, which reads this copy. It also carries changes made in the
    // model over to the copy that requestOnlineDocEditAuth searches.
    m_documentAuthInfo.auths = m_memberModel->list();
    int classes = 0;
    int people = 0;
    statisticalCount(classes, people);
    // With both kinds present the text takes two numbers, classes first and then people, so
    // translations must number their placeholders in that order.
    if (classes > 0 && people > 0) {
        ui->label_2->setText(textById("ID_orvdocumentsharewidget_InvitedSomeOneIncollaboration")
                                     .arg(classes)
                                     .arg(people));
    } else if (people > 0) {
        ui->label_2->setText(textById("ID_orvdocumentsharewidget_InvitedPeople").arg(people));
    } else if (classes > 0) {
        ui->label_2->setText(textById("ID_orvdocumentsharewidget_InvitedClasses").arg(classes));
    } else {
        ui->label_2->setText(textById("ID_orvdocumentsharewidget_InviteFriendsOrVeltra"));
    }
}

// Moves the mark and publicType at once and then asks the server. docAuth is left alone until the
// reply, so that a refusal can bring the earlier row back.
void OrvDocumentShareWidget::chooseLinkRow(bool viewable)
{
    QLabel *chosen = viewable ? ui->viewableLable : ui->editableLable;
    QLabel *other = viewable ? ui->editableLable : ui->viewableLable;
    chosen->setStyleSheet(CheckedMark);
    chosen->setAccessibleDescription(QStringLiteral("checked"));
    other->setStyleSheet(QString());
    other->setAccessibleDescription(QStringLiteral("unchecked"));
    publicType = viewable ? 1 : 2;
    requestOnlineDocEditFileAuth(QString::number(m_fileId),
                                 viewable ? QStringLiteral("1") : QStringLiteral("2"));
}

bool OrvDocumentShareWidget::eventFilter(QObject *watched, QEvent *event)
{
    const bool viewable = watched == ui->viewableWidget;
    // Both tests are needed: viewable is false for the editable row and also for an object that is
    // neither row.
    if (viewable || watched == ui->editableWidget) {
        QWidget *row = viewable ? ui->viewableWidget : ui->editableWidget;
        QWidget *other = viewable ? ui->editableWidget : ui->viewableWidget;
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
            row->setStyleSheet(RowHovered);
            // The other row is reset as well, so the two are not highlighted together even if its
            // leave event did not come.
            other->setStyleSheet(RowPlain);
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
            row->setStyleSheet(RowPlain);
            other->setStyleSheet(RowPlain);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            chooseLinkRow(viewable);
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the rows still receive the events handled here.
    return QObject::eventFilter(watched, event);
}

void OrvDocumentShareWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap ground(QStringLiteral(":/images/orvshare/other_bg.png"));
    const QMargins margins(20, 20, 20, 20);
    // The window is translucent, so its ground has to be painted here. The 20-pixel edges of the
    // picture keep their thickness while the middle stretches, which lets one picture serve each
    // height that updateDisplay sets.
    qDrawBorderPixmap(&painter, rect(), margins, ground, ground.rect(), margins);
}

void OrvDocumentShareWidget::setUrl(QString link)
{
    if (link.isEmpty())
        return;
    // Stored before the code is made, so that after a failure the refresh button can try the same
    // link again and onCopyLink can still copy it.
    m_url = link;
    ui->stackedWidget->setCurrentWidget(ui->page_1);
    ui->page_1->startAnimation();
    QPixmap code;
    code.loadFromData(OrvUtils::genQrCode(link, 1, Qt::black, QStringLiteral("#FFFFFF")));
    ui->page_1->stopAnimation();
    // A link that does not fit in a code shows the error page with its
    // refresh, not an empty code.
    if (code.isNull()) {
        qCWarning(lcDocShare) << "no QR code for a link of" << link.size() << "characters";
        ui->stackedWidget->setCurrentWidget(ui->page_2);
        return;
    }
    ui->stackedWidget->setStyleSheet(QStringLiteral("background:#F7F7F7;"));
    ui->page->setQrCodeixmap(code, 2);
    ui->stackedWidget->setCurrentWidget(ui->page);
}

void OrvDocumentShareWidget::onRefreshBtnClicled()
{
    setUrl(m_url);
}

// Does no enlarging itself; it records the click for usage tracking.
void OrvDocumentShareWidget::onEnlargeQRCode()
{
    OrvTrack::instance()->track(QStringLiteral("EditorToolBar"),
                                { { QStringLiteral("tool_name"), QStringLiteral("分享到微信") },
                                  { QStringLiteral("file_id"), qulonglong(m_fileId) } });
    qCInfo(lcDocShare) << "OrvTrack EditorToolBar Wechat:" << m_fileId;
}

void OrvDocumentShareWidget::onCopyLink()
{
    QString balloon;
    if (!m_url.isEmpty()) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return;
        clipboard->setText(m_url, QClipboard::Clipboard);
        balloon = textById("ID_orvdocumentsharewidget_copied");
    }
    showTopmostTimps(balloon);
    // sharingOpen is tested first because publicType may hold 1 or 2 while sharing is closed. In
    // an open document a value other than 1 is reported as editable.
    const QString publicTypeText = !sharingOpen ? QStringLiteral("未公开")
            : publicType == 1                   ? QStringLiteral("可查看")
                                                : QStringLiteral("可编辑");
    OrvTrack::instance()->track(QStringLiteral("ShareCDocuments"),
                                { { QStringLiteral("file_id"), qulonglong(m_fileId) },
                                  { QStringLiteral("public_type"), publicTypeText },
                                  { QStringLiteral("share_type"), QStringLiteral("复制链接") },
                                  { QStringLiteral("share_type_amount"), 0 } });
    qCInfo(lcDocShare) << "OrvTrack ShareCDocuments CopyLink:" << m_fileId;
}
