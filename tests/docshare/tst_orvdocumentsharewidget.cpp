/*
 * Drives the document share panel from outside, with a local HTTP server in place of the real one.
 * init() gives the server replies that accept everything; a test replaces those it needs before it
 * creates a Panel, since a panel that may manage asks for the permission info as it opens. The
 * tests then click its widgets or call its slots and compare the requests the server received with
 * the list, heights, balloons and tracking events. Replies come back through the event loop, so
 * results are mostly awaited with QTRY checks. Invitations run inside a blocking dialog and are
 * scripted by whileInviting().
 */
#include "contactstreetext.h"
#include "localhttpserver.h"
#include "orvtest.h"
#include "pickerfixture.h"
#include "qrcodereader.h"

#include "contacts/contactssortfiltermodel.h"
#include "contacts/contactstreemodel.h"
#include "docshare/documentmemberlistmodel.h"
#include "docshare/orvdocumentsharewidget.h"
#include "hub/textbyid.h"
#include "picker/contactstreeview.h"

#include "balloontipinroom.h"
#include "contactsengine.h"
#include "orvcustomnormaldialog.h"
#include "orvhttpmanager.h"
#include "orvqrcodesucesswidget.h"
#include "orvtouch.h"
#include "orvtrack.h"
#include "webproxyerror.h"

#include <QClipboard>
#include <QLabel>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>

#include <functional>
#include <memory>

using OrvEngine::ClusterID;

namespace {

// The document 7788 of mine (100, "Me"), in the picker fixture's school.
constexpr quint64 FileId = 7788;
constexpr quint64 Me = 100;

// The four requests of the panel: read the permissions, set the link mode, change or remove one
// collaborator, and add collaborators.
const QString InfoPath = QStringLiteral("/cloudspace/api/onlineDoc/getAuthInfo");
const QString FileAuthPath = QStringLiteral("/cloudspace/api/onlineDoc/editFileAuth");
const QString EditAuthPath = QStringLiteral("/cloudspace/api/onlineDoc/editAuth");
const QString AddAuthPath = QStringLiteral("/cloudspace/api/onlineDoc/addAuth");
const QString Link = QStringLiteral("https://docs.example.org/d/7788?share=1");

// A permission-info reply: the link mode and the collaborators, written as
// "c40123:1 u201:2" (c a class or course, u a user, then the permission).
QJsonObject info(int docAuth, const QString &collaborators, const QJsonValue &author = "100")
{
    // "c40123:1 u201:2" gives courseAuths [{courseId: 40123, auth: 1}] and userAuths [{uid: "201",
    // auth: 2}]. Class ids go out as numbers and user ids as text. The author is named only in
    // authorUid; the panel makes a row of it by itself.
    QJsonArray courses;
    QJsonArray users;
    for (const QString &entry : collaborators.split(' ', Qt::SkipEmptyParts)) {
        // mid(1) drops the kind letter, so "c40123:1" leaves "40123" here and 1 for the
        // permission.
        const QString id = entry.mid(1).section(':', 0, 0);
        const int auth = entry.section(':', 1).toInt();
        if (entry.startsWith('c'))
            courses.append(QJsonObject { { "courseId", id.toLongLong() }, { "auth", auth } });
        else
            users.append(QJsonObject { { "uid", id }, { "auth", auth } });
    }
    return LocalHttpServer::okReply({ { "authorUid", author },
                                      { "docAuth", docAuth },
                                      { "courseAuths", courses },
                                      { "userAuths", users } });
}

// One line for the whole list, such as "user 100 edit author | user 201 view", made with the
// variant's text conversion. It says view or edit and not the number, so a stored 0 and 2 read the
// same.
QString rows(const DocumentMemberListModel *model)
{
    QStringList out;
    for (const OnlieDocAuth &row : model->list())
        out << QVariant::fromValue(row).toString();
    return out.join(" | ");
}

// A balloon with an empty text counts too and appears as an empty entry.
QStringList balloons(const QWidget *panel)
{
    QStringList texts;
    for (const BalloonTipInRoom *balloon : panel->findChildren<BalloonTipInRoom *>())
        texts << balloon->text();
    return texts;
}

// A panel as the client opens it over a document.
struct Panel
{
    // By default the panel of someone who may manage: the owner is the current user and the
    // document is not view only.
    explicit Panel(quint64 owner = Me, bool viewOnly = false)
        : panel(new OrvDocumentShareWidget(FileId, owner, viewOnly))
    {
        panel->show();
        // qFail() records the failure but does not stop the test, so the constructor still runs to
        // its end.
        if (!QTest::qWaitForWindowExposed(panel.data()))
            QTest::qFail("the panel was not shown", __FILE__, __LINE__);
    }
    // If the panel has closed itself in the meantime, the pointer is null and the delete does
    // nothing.
    ~Panel() { delete panel; }

    template<typename T = QWidget>
    T *child(const char *name) const
    {
        // Finds a widget by its object name. A name the panel does not have gives null, which the
        // callers use without a check, so renaming a widget in the panel means renaming it here.
        return panel->findChild<T *>(QLatin1String(name));
    }
    DocumentMemberListModel *model() const { return panel->findChild<DocumentMemberListModel *>(); }
    // The card inside the panel; the panel itself is 40 px higher.
    int cardHeight() const { return child("widget")->height(); }
    // isVisible() also needs every parent to be visible, so this holds only once the panel has
    // been shown.
    bool managing() const
    {
        return child("widget_2")->isVisible() && child("widget_6")->isVisible();
    }
    bool markChecked(const char *name) const
    {
        return child<QLabel>(name)->accessibleDescription() == QLatin1String("checked");
    }

    // Guarded, because the panel deletes itself when it closes; staysWhileBusy() recognises the
    // closing by this turning null.
    QPointer<OrvDocumentShareWidget> panel;
};

} // namespace

class tst_OrvDocumentShareWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void whoManages_data();
    void whoManages();
    void collaborators_data();
    void collaborators();
    void failedInfoKeepsTheList();
    void noReplyGivesManagementBack();

    void linkModeRequests();
    void refusedLinkModeShowsTheServersState_data();
    void refusedLinkModeShowsTheServersState();
    void hoverColoursTheRows();

    void permissionChange_data();
    void permissionChange();
    void removal_data();
    void removal();
    void removalAfterTheListWasRefilled();

    void qrCode();
    void copyLink_data();
    void copyLink();
    void enlargeIsCounted();

    void staysWhileBusy();
    void invitesThroughThePicker();
    void unknownContactsAreLeftOut();
    void cancelledInvitationSendsNothing();
    void conversions();

private:
    // Runs act while the invitation dialog is open, then lets it go on.
    void whileInviting(const std::function<void(OrvCustomNormalDialog *)> &act);

    // One server for all tests. Its replies and its record of requests are cleared in init(), so
    // request counts start from zero in each test.
    LocalHttpServer m_server;
};

void tst_OrvDocumentShareWidget::initTestCase()
{
    // The server has to run before its base URL is used for the client's requests.
    QVERIFY(m_server.start());
    OrvHttpManager::setBaseUrl(m_server.baseUrl());
}

void tst_OrvDocumentShareWidget::init()
{
    OrvTest::resetSettings();
    PickerFixture::buildTree();
    m_server.clearReplies();
    m_server.clearRequests();
    // Nobody invited and the link closed.
    m_server.setReply(InfoPath, info(0, QString()));
    m_server.setReply(FileAuthPath, LocalHttpServer::okReply());
    m_server.setReply(EditAuthPath, LocalHttpServer::okReply());
    m_server.setReply(AddAuthPath, LocalHttpServer::okReply());
    OrvTrack::instance()->clearRecentEvents();
    QGuiApplication::clipboard()->clear();
}

void tst_OrvDocumentShareWidget::cleanup()
{
    // Requests a test has left unanswered end here, so that their replies do not arrive during the
    // next test. This comes before the contacts are reset.
    OrvTest::abortHttpRequests();
    ContactsFixture::reset();
}

void tst_OrvDocumentShareWidget::whoManages_data()
{
    QTest::addColumn<quint64>("owner");
    QTest::addColumn<bool>("viewOnly");
    QTest::addColumn<bool>("manages");
    // Managing takes both: the document is mine, and it was not opened as view only.
    QTest::newRow("my document") << Me << false << true;
    QTest::newRow("my document, view only") << Me << true << false;
    QTest::newRow("someone else's") << quint64(201) << false << false;
}

void tst_OrvDocumentShareWidget::whoManages()
{
    QFETCH(quint64, owner);
    QFETCH(bool, viewOnly);
    QFETCH(bool, manages);
    Panel p(owner, viewOnly);
    // A check for zero requests would pass at once. The pause gives a request that should not be
    // sent the time to show up.
    QTest::qWait(50);
    QTRY_COMPARE(m_server.requestsFor(InfoPath).size(), manages ? 1 : 0);
    if (manages) {
        QCOMPARE(m_server.requestsFor(InfoPath).first().json().value("fileId").toString(),
                 QStringLiteral("7788"));
    }
    QCOMPARE(p.managing(), manages);
    // Without the management part the card shrinks from 294 to 120, but the sharing page stays
    // visible either way.
    QCOMPARE(p.cardHeight(), manages ? 294 : 120);
    QCOMPARE(p.panel->height(), p.cardHeight() + 40);
    QVERIFY(p.child("stackedWidget")->isVisible());
    QVERIFY(!p.child("viewAndEditWidget")->isVisible());
}

void tst_OrvDocumentShareWidget::collaborators_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("summary");
    const QString none = textById("ID_orvdocumentsharewidget_InviteFriendsOrVeltra");
    // The author's row appears only together with collaborators. Card heights: 294 without a list,
    // otherwise 313 plus 34 for each row, the author's included.
    QTest::newRow("nobody: no author row either") << info(0, "") << "" << 294 << none;
    QTest::newRow("one person") << info(0, "u201:1") << "user 100 edit author | user 201 view"
                                << 34 * 2 + 313
                                << textById("ID_orvdocumentsharewidget_InvitedPeople").arg(1);
    // The summary takes the number of classes first and then that of people. The author is not
    // counted: four rows, but 2 and 1.
    QTest::newRow("classes and a person, author as text")
            << info(0, "c40123:1 c40124:2 u201:2", "100")
            << "user 100 edit author | class 40123 view | class 40124 edit | user 201 edit"
            << 34 * 4 + 313
            << textById("ID_orvdocumentsharewidget_InvitedSomeOneIncollaboration").arg(2).arg(1);
    // The author's id is understood as a JSON number as well as text.
    QTest::newRow("a class, author as a number")
            << info(0, "c40123:2", 100) << "user 100 edit author | class 40123 edit" << 34 * 2 + 313
            << textById("ID_orvdocumentsharewidget_InvitedClasses").arg(1);
    // With the author there are eight rows: 8 * 34 = 272 is above the list's limit of 270, so the
    // card is 270 + 313 = 583.
    QTest::newRow("seven collaborators fill the list")
            << info(0, "u201:1 u202:1 u203:1 u205:1 u206:1 u208:1 u209:1")
            << "user 100 edit author | user 201 view | user 202 view | user 203 view | "
               "user 205 view | user 206 view | user 208 view | user 209 view"
            << 583 << textById("ID_orvdocumentsharewidget_InvitedPeople").arg(7);
    // Seven rows with the author, just below the limit: 7 * 34 = 238, and 238 + 313 = 551.
    QTest::newRow("six of them") << info(0, "u201:1 u202:1 u203:1 u205:1 u206:1 u208:1")
                                 << "user 100 edit author | user 201 view | user 202 view | "
                                    "user 203 view | user 205 view | user 206 view | user 208 view"
                                 << 551
                                 << textById("ID_orvdocumentsharewidget_InvitedPeople").arg(6);
    // The open link adds the two mode rows, 72 px: 3 * 34 + 313 + 72 = 487.
    QTest::newRow("link open for editing")
            << info(2, "u201:1 u202:2") << "user 100 edit author | user 201 view | user 202 edit"
            << 487 << textById("ID_orvdocumentsharewidget_InvitedPeople").arg(2);
}

void tst_OrvDocumentShareWidget::collaborators()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, rows);
    QFETCH(int, card);
    QFETCH(QString, summary);
    m_server.setReply(InfoPath, reply);
    Panel p;
    // The qualifier is needed because the fetched column of the same name hides the helper
    // function.
    QTRY_COMPARE(::rows(p.model()), rows);
    QTRY_COMPARE(p.cardHeight(), card);
    QCOMPARE(p.panel->height(), card + 40);
    QCOMPARE(p.child<QLabel>("label_2")->text(), summary);
    const int count = p.model()->rowCount();
    QCOMPARE(p.child("listViewWidget")->isVisible(), count > 0);
    // Beyond 270 px the list keeps its height and has to scroll.
    if (count > 0)
        QCOMPARE(p.child("listView")->height(), std::min(34 * count, 270));
    const bool open = reply.value("data").toObject().value("docAuth").toInt() != 0;
    QCOMPARE(p.child("viewAndEditWidget")->isVisible(), open);
    QCOMPARE(p.panel->getPublicType(), reply.value("data").toObject().value("docAuth").toInt());
}

void tst_OrvDocumentShareWidget::failedInfoKeepsTheList()
{
    m_server.setReply(InfoPath, LocalHttpServer::errorReply(30012, QStringLiteral("no right")));
    Panel p;
    // The server's error code reaches the user as the client's text for it, in exactly one
    // balloon.
    QTRY_COMPARE(balloons(p.panel), QStringList { WebProxyError::convertGeneralError(0, 30012) });
    QCOMPARE(p.model()->rowCount(), 0);
    // A failed request does not take the right to manage away.
    QVERIFY(p.managing());
}

void tst_OrvDocumentShareWidget::noReplyGivesManagementBack()
{
    // The delay lets setFromData() turn the panel to view only before the reply is there, which is
    // the order this test is about.
    m_server.setReply(InfoPath, LocalHttpServer::delayed(info(2, "u201:1"), 200));
    Panel p;
    p.panel->setFromData(true, 55);
    QVERIFY(!p.managing());
    QTRY_COMPARE(p.model()->rowCount(), 2);
    // The reply tells what the document allows, not who may manage it.
    QVERIFY(!p.managing());
    // The height of a panel that does not manage, although two rows have arrived and the link is
    // open.
    QCOMPARE(p.cardHeight(), 120);
    // Open link sharing is still shown to a view-only panel.
    QVERIFY(p.child("viewAndEditWidget")->isVisible());
}

void tst_OrvDocumentShareWidget::linkModeRequests()
{
    // The panel acts on a reply once the client has it, later than the
    // server has the request: the checks below wait for the replies.
    QHash<QString, int> answered;
    // Counts finished replies by path. The lambda keeps a reference to the local hash, which is
    // why the connection is cut at the end of the test.
    const QMetaObject::Connection counting
            = connect(OrvHttpManager::networkManager(), &QNetworkAccessManager::finished, this,
                      [&answered](QNetworkReply *reply) { ++answered[reply->url().path()]; });
    Panel p;
    QTRY_COMPARE(m_server.requestsFor(InfoPath).size(), 1);
    QTRY_COMPARE(answered.value(InfoPath), 1);
    QTest::mouseClick(p.child<QPushButton>("openSharingBtn"), Qt::LeftButton);
    // Opening always starts with editing.
    QTRY_COMPARE(m_server.requestsFor(FileAuthPath).size(), 1);
    QTRY_COMPARE(answered.value(FileAuthPath), 1);
    // The mode travels as text: "0" closed, "1" view, "2" edit.
    QCOMPARE(m_server.requestsFor(FileAuthPath).last().json().value("publicType").toString(), "2");
    QCOMPARE(p.panel->getPublicType(), 2);
    QVERIFY(p.child("viewAndEditWidget")->isVisible());
    QVERIFY(p.markChecked("editableLable"));
    // 294 for a card without a list, plus 72 for the two mode rows.
    QCOMPARE(p.cardHeight(), 366);

    // One click on a row: its press and its release each ask.
    QTest::mouseClick(p.child("viewableWidget"), Qt::LeftButton);
    QTRY_COMPARE(m_server.requestsFor(FileAuthPath).size(), 3);
    QTRY_COMPARE(answered.value(FileAuthPath), 3);
    QCOMPARE(m_server.requestsFor(FileAuthPath).at(1).json().value("publicType").toString(), "1");
    QCOMPARE(m_server.requestsFor(FileAuthPath).at(2).json().value("publicType").toString(), "1");
    QVERIFY(p.markChecked("viewableLable"));
    QVERIFY(!p.markChecked("editableLable"));
    QCOMPARE(p.panel->getPublicType(), 1);

    // The same button closes the link again while it is open, whichever mode is set.
    QTest::mouseClick(p.child<QPushButton>("openSharingBtn"), Qt::LeftButton);
    QTRY_COMPARE(m_server.requestsFor(FileAuthPath).size(), 4);
    QTRY_COMPARE(answered.value(FileAuthPath), 4);
    QCOMPARE(m_server.requestsFor(FileAuthPath).last().json().value("publicType").toString(), "0");
    QCOMPARE(p.panel->getPublicType(), 0);
    QVERIFY(!p.child("viewAndEditWidget")->isVisible());
    // Replies that finish after this test must not reach the local hash.
    disconnect(counting);
}

void tst_OrvDocumentShareWidget::refusedLinkModeShowsTheServersState_data()
{
    QTest::addColumn<int>("docAuth");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("publicType");
    QTest::addColumn<QString>("checked");
    // The mode to expect afterwards is the one the server gave at first: a refused click must not
    // leave the panel showing what was asked for.
    QTest::newRow("opening refused") << 0 << "switch" << 0 << QString();
    QTest::newRow("closing refused") << 1 << "switch" << 1 << "viewableLable";
    QTest::newRow("view refused while open for editing") << 2 << "viewable" << 2 << "editableLable";
}

void tst_OrvDocumentShareWidget::refusedLinkModeShowsTheServersState()
{
    QFETCH(int, docAuth);
    QFETCH(QString, action);
    QFETCH(int, publicType);
    QFETCH(QString, checked);
    m_server.setReply(InfoPath, info(docAuth, "u201:1"));
    m_server.setReply(FileAuthPath, LocalHttpServer::errorReply(30001, QStringLiteral("no")));
    Panel p;
    QTRY_COMPARE(p.model()->rowCount(), 2);
    if (action == "switch")
        QTest::mouseClick(p.child<QPushButton>("openSharingBtn"), Qt::LeftButton);
    else
        QTest::mouseClick(p.child("viewableWidget"), Qt::LeftButton);
    // Besides the balloon the test waits until no request is left: a click on a mode row sends
    // two, one for the press and one for the release, and the second refusal may still be on its
    // way. Only the first balloon is compared for that reason.
    QTRY_VERIFY(!balloons(p.panel).isEmpty());
    QTRY_COMPARE(m_server.inFlight(FileAuthPath), 0);
    QCoreApplication::processEvents();
    QCOMPARE(balloons(p.panel).first(), WebProxyError::convertGeneralError(0, 30001));
    QCOMPARE(p.panel->getPublicType(), publicType);
    QCOMPARE(p.child("viewAndEditWidget")->isVisible(), docAuth != 0);
    if (!checked.isEmpty()) {
        QVERIFY(p.markChecked(qPrintable(checked)));
        // The two marks exclude each other, so the other row must have lost its own.
        QVERIFY(!p.markChecked(checked == "viewableLable" ? "editableLable" : "viewableLable"));
    }
}

void tst_OrvDocumentShareWidget::hoverColoursTheRows()
{
    m_server.setReply(InfoPath, info(1, ""));
    Panel p;
    QTRY_VERIFY(p.child("viewAndEditWidget")->isVisible());
    QWidget *viewable = p.child("viewableWidget");
    QWidget *editable = p.child("editableWidget");
    // Sent directly, so the real mouse pointer plays no part and the style can be read as soon as
    // sendEvent() returns.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(viewable, &enter);
    QCOMPARE(viewable->styleSheet(), QStringLiteral("border-radius:0px;background:#F4F4F4;"));
    QCOMPARE(editable->styleSheet(), QStringLiteral("border-radius:0px;background:#FFFFFF;"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(viewable, &leave);
    QCOMPARE(viewable->styleSheet(), QStringLiteral("border-radius:0px;background:#FFFFFF;"));
    // The rows react to press and release with a request; entering and leaving must only recolour
    // them.
    QVERIFY(m_server.requestsFor(FileAuthPath).isEmpty());
}

void tst_OrvDocumentShareWidget::permissionChange_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("wire");
    QTest::addColumn<bool>("refused");
    // value is in the list's numbering, 0 edit and 1 view; wire is what the server must get, "2"
    // edit and "1" view. Row 0 is the author, so the class is row 1 and Ann is row 2.
    QTest::newRow("a person may now view") << 2 << 1 << "uid"
                                           << "1" << false;
    QTest::newRow("a class may now edit") << 1 << 0 << "courseId"
                                          << "2" << false;
    QTest::newRow("refused: the row shows what it was") << 2 << 1 << "uid"
                                                        << "1" << true;
}

void tst_OrvDocumentShareWidget::permissionChange()
{
    QFETCH(int, row);
    QFETCH(int, value);
    QFETCH(QString, key);
    QFETCH(QString, wire);
    QFETCH(bool, refused);
    m_server.setReply(InfoPath, info(0, "c40123:1 u201:2"));
    if (refused)
        m_server.setReply(EditAuthPath, LocalHttpServer::errorReply(30002, QStringLiteral("no")));
    Panel p;
    QTRY_COMPARE(p.model()->rowCount(), 3);
    // Kept as text, to compare the whole list and not just the edited row.
    const QString before = rows(p.model());
    // Does what a choice in the row's menu does, without the menu: the model reports the change
    // and the panel sends it. The row already shows the new value while the request is under way.
    QVERIFY(p.model()->setData(p.model()->index(row), value, Qt::EditRole));
    QTRY_COMPARE(m_server.requestsFor(EditAuthPath).size(), 1);
    const QJsonObject body = m_server.requestsFor(EditAuthPath).first().json();
    QCOMPARE(body.value("fileId").toString(), QStringLiteral("7788"));
    QCOMPARE(body.value(key).toString(),
             row == 1 ? QStringLiteral("40123") : QStringLiteral("201"));
    QCOMPARE(body.value("auth").toString(), wire);
    QTRY_COMPARE(m_server.inFlight(EditAuthPath), 0);
    if (refused) {
        // Ann was set to view in the model, so this holds only after the refusal has put her edit
        // permission back. The server being done does not yet mean the client has read the reply,
        // hence the wait.
        QTRY_COMPARE(rows(p.model()), before);
        QCOMPARE(balloons(p.panel), QStringList { WebProxyError::convertGeneralError(0, 30002) });
    } else {
        QTRY_VERIFY(rows(p.model()) != before);
        QCOMPARE(p.model()->index(row).data(Qt::EditRole).toInt(), value);
    }
}

void tst_OrvDocumentShareWidget::removal_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted") << true;
    QTest::newRow("refused: the row stays") << false;
}

void tst_OrvDocumentShareWidget::removal()
{
    QFETCH(bool, accepted);
    m_server.setReply(InfoPath, info(0, "c40123:1 u201:2"));
    if (!accepted)
        m_server.setReply(EditAuthPath, LocalHttpServer::errorReply(30003, QStringLiteral("no")));
    Panel p;
    QTRY_COMPARE(p.model()->rowCount(), 3);
    // Calls the slot by name with the arguments of the delegate's deleteItem signal. If no slot
    // has this name and these types, invokeMethod() returns false and the test fails here.
    QVERIFY(QMetaObject::invokeMethod(p.panel.data(), "onDeleteAuthor",
                                      Q_ARG(QAbstractItemModel *, p.model()),
                                      Q_ARG(QModelIndex, p.model()->index(1))));
    QTRY_COMPARE(m_server.requestsFor(EditAuthPath).size(), 1);
    const QJsonObject body = m_server.requestsFor(EditAuthPath).first().json();
    QCOMPARE(body.value("courseId").toString(), QStringLiteral("40123"));
    // On the wire 0 means removal. It is not the list's 0, which stands for edit and is sent as
    // "2".
    QCOMPARE(body.value("auth").toString(), QStringLiteral("0"));
    QTRY_COMPARE(m_server.inFlight(EditAuthPath), 0);
    if (accepted) {
        QTRY_COMPARE(rows(p.model()), QStringLiteral("user 100 edit author | user 201 edit"));
        // Two rows are left, the author and Ann: 2 * 34 = 68. Height and summary both follow the
        // removal without another permission-info request being needed.
        QCOMPARE(p.cardHeight(), 68 + 313);
        QCOMPARE(p.child<QLabel>("label_2")->text(),
                 textById("ID_orvdocumentsharewidget_InvitedPeople").arg(1));
    } else {
        QTRY_VERIFY(!balloons(p.panel).isEmpty());
        // The row must not go before the server agrees, so a refusal leaves all three.
        QCOMPARE(p.model()->rowCount(), 3);
    }
}

void tst_OrvDocumentShareWidget::removalAfterTheListWasRefilled()
{
    m_server.setReply(InfoPath, info(0, "c40123:1 u201:2 u202:1"));
    // The 300 ms leave room to refill the list between the request and its answer.
    m_server.setReply(EditAuthPath, LocalHttpServer::delayed(LocalHttpServer::okReply(), 300));
    Panel p;
    QTRY_COMPARE(p.model()->rowCount(), 4);
    QVERIFY(QMetaObject::invokeMethod(p.panel.data(), "onDeleteAuthor",
                                      Q_ARG(QAbstractItemModel *, p.model()),
                                      Q_ARG(QModelIndex, p.model()->index(2))));
    // A permission-info reply comes first and moves Ann (201) to the end.
    const QJsonObject refill = info(0, "c40123:1 u202:1 u201:2").value("data").toObject();
    // The slot is called as for a successful reply and takes just the reply's data object as text,
    // without what is wrapped around it. It runs before invokeMethod() returns, so the new order
    // can be checked at once.
    QVERIFY(QMetaObject::invokeMethod(
            p.panel.data(), "slotOnlineDocAuthInfo", Q_ARG(int, 0), Q_ARG(int, 1),
            Q_ARG(QString, QString()),
            Q_ARG(QString, QString::fromUtf8(QJsonDocument(refill).toJson()))));
    QCOMPARE(rows(p.model()),
             QStringLiteral(
                     "user 100 edit author | class 40123 view | user 202 view | user 201 edit"));
    // The accepted removal takes Ann's row, wherever it is now.
    QTRY_COMPARE(rows(p.model()),
                 QStringLiteral("user 100 edit author | class 40123 view | user 202 view"));
}

void tst_OrvDocumentShareWidget::qrCode()
{
    // Someone else's document: the panel does not ask for permissions, and the code is tested
    // without any request.
    Panel p(201);
    auto *pages = p.child<QStackedWidget>("stackedWidget");
    QCOMPARE(pages->currentWidget(), p.child("page_1"));
    p.panel->setUrl(QString());
    // An empty link brings neither a code nor the error page; the first page simply stays.
    QCOMPARE(pages->currentWidget(), p.child("page_1"));
    p.panel->setUrl(Link);
    QCOMPARE(pages->currentWidget(), p.child("page"));
    // The picture is decoded again instead of being compared with a stored one, so size and style
    // may change as long as the code can be read.
    QCOMPARE(QrCodeReader::read(p.child<OrvQRcodeSucessWidget>("page")->qrCodePixmap().toImage()),
             Link);
    // No code holds a link this long: the error page offers a refresh.
    p.panel->setUrl(Link + QString(8000, QLatin1Char('x')));
    // Even the largest QR code holds fewer than 3000 bytes, so more than 8000 characters cannot
    // fit.
    QCOMPARE(pages->currentWidget(), p.child("page_2"));
    // The refresh tries the same link once more. It is still too long, so the error page stays.
    QVERIFY(QMetaObject::invokeMethod(p.panel.data(), "onRefreshBtnClicled"));
    QCOMPARE(pages->currentWidget(), p.child("page_2"));
}

void tst_OrvDocumentShareWidget::copyLink_data()
{
    QTest::addColumn<int>("docAuth");
    QTest::addColumn<QString>("publicType");
    // The tracking event names the link mode in words: not public, can view, can edit.
    QTest::newRow("closed") << 0 << "未公开";
    QTest::newRow("open for viewing") << 1 << "可查看";
    QTest::newRow("open for editing") << 2 << "可编辑";
}

void tst_OrvDocumentShareWidget::copyLink()
{
    QFETCH(int, docAuth);
    QFETCH(QString, publicType);
    m_server.setReply(InfoPath, info(docAuth, ""));
    Panel p;
    // The event reports the mode the panel has at the moment of the click, so the reply must have
    // been applied before it.
    QTRY_COMPARE(p.child("viewAndEditWidget")->isVisible(), docAuth != 0);
    p.panel->setUrl(Link);
    QTest::mouseClick(p.child<QPushButton>("pushButton_2"), Qt::LeftButton);
    QCOMPARE(QGuiApplication::clipboard()->text(), Link);
    QCOMPARE(balloons(p.panel), QStringList { textById("ID_orvdocumentsharewidget_copied") });
    const auto events = OrvTrack::instance()->recentEvents();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().name, QStringLiteral("ShareCDocuments"));
    // The maps are compared as a whole: an extra or a missing field fails as well as a wrong
    // value.
    QCOMPARE(events.first().fields,
             (QVariantMap { { "file_id", qulonglong(FileId) },
                            { "public_type", publicType },
                            { "share_type", QStringLiteral("复制链接") },
                            { "share_type_amount", 0 } }));
}

void tst_OrvDocumentShareWidget::enlargeIsCounted()
{
    Panel p(201);
    p.panel->setUrl(Link);
    // Emitted in place of the user's click on the code.
    emit p.child<OrvQRcodeSucessWidget>("page")->enlargeQRCodeClicked();
    const auto events = OrvTrack::instance()->recentEvents();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().name, QStringLiteral("EditorToolBar"));
    QCOMPARE(events.first().fields,
             (QVariantMap { { "tool_name", QStringLiteral("分享到微信") },
                            { "file_id", qulonglong(FileId) } }));
    // A copy without a link copies nothing, and says nothing, but counts.
    Panel empty(201);
    QTest::mouseClick(empty.child<QPushButton>("copyLink"), Qt::LeftButton);
    // A balloon does appear, but with no text in it.
    QCOMPARE(balloons(empty.panel), QStringList { QString() });
    // One event from the enlarging above and one from this copy.
    QCOMPARE(OrvTrack::instance()->recentEvents().size(), 2);
}

void tst_OrvDocumentShareWidget::staysWhileBusy()
{
    Panel p(201);
    const QPoint outside = p.panel->mapToGlobal(QPoint(-50, -50));
    const QPoint inside = p.panel->mapToGlobal(QPoint(50, 50));
    // Collects the targets of each share request; one empty list per click is expected.
    QList<QList<ClusterID>> shared;
    connect(p.panel.data(), &OrvDocumentShareWidget::signalShareToVeltra, this,
            [&](const QList<ClusterID> &targets) {
                shared << targets;
                // The client opens its share dialog: a touch outside the panel.
                emit OrvTouch::instance()->mousePressed(nullptr, outside, true);
            });
    QTest::mouseClick(p.child<QPushButton>("pushButton"), Qt::LeftButton);
    QTest::mouseClick(p.child<QPushButton>("shareToVeltra"), Qt::LeftButton);
    // Both buttons ask the client to share without naming targets. The touch sent from inside the
    // handler reached the panel while it was still emitting its signal, and that must not close
    // it.
    QCOMPARE(shared, (QList<QList<ClusterID>> { {}, {} }));
    QCoreApplication::processEvents();
    QVERIFY(p.panel);
    // A touch inside the panel leaves it open even when it is no longer busy.
    emit OrvTouch::instance()->mousePressed(nullptr, inside, true);
    QCoreApplication::processEvents();
    QVERIFY(p.panel);
    // The handler has returned, so the panel is not busy now and the same touch outside closes it.
    emit OrvTouch::instance()->mousePressed(nullptr, outside, true);
    QTRY_VERIFY(!p.panel);
}

// Has to be called before the click on the invite button, because that click does not return until
// the dialog is closed. The timer fires in the dialog's own event loop. act must close the dialog
// with one of its buttons, or the test hangs in the click.
void tst_OrvDocumentShareWidget::whileInviting(
        const std::function<void(OrvCustomNormalDialog *)> &act)
{
    // act is copied, since this function has returned long before the timer fires. What act itself
    // refers to are locals of the test, which is still waiting in its click at that time.
    QTimer::singleShot(0, this, [act] {
        OrvCustomNormalDialog *dialog = nullptr;
        // Searches the top-level windows until a dialog is visible; merely having been created is
        // not enough to click in it.
        const bool opened = QTest::qWaitFor([&dialog] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (auto *found = qobject_cast<OrvCustomNormalDialog *>(window);
                    found && found->isVisible())
                    dialog = found;
            }
            return dialog != nullptr;
        });
        // The failure is recorded and act is skipped, as there is no dialog to give it.
        if (!opened) {
            QTest::qFail("the invitation dialog did not open", __FILE__, __LINE__);
            return;
        }
        act(dialog);
    });
}

void tst_OrvDocumentShareWidget::invitesThroughThePicker()
{
    m_server.setReply(InfoPath, info(0, "c40123:1 u201:2"));
    Panel p;
    QTRY_COMPARE(p.model()->rowCount(), 3);
    QSignalSpy shared(p.panel.data(), &OrvDocumentShareWidget::signalShareToVeltra);
    QString title;
    // Both start as false, so the checks after the dialog also fail if act did not get as far as
    // setting them.
    bool annDisabled = false;
    bool classDisabled = false;
    whileInviting([&](OrvCustomNormalDialog *dialog) {
        title = dialog->titleText();
        auto *tree = dialog->findChild<ContactsTreeView *>(QStringLiteral("commonTreeView"));
        // The tree fills some time after the dialog has opened; looking for rows earlier would
        // find none.
        if (!QTest::qWaitFor([tree] { return tree->model() && tree->model()->rowCount() > 0; }))
            QTest::qFail("the picker's tree stayed empty", __FILE__, __LINE__);
        const auto enabled = [tree](const QString &path) {
            const QModelIndex row = ContactsTreeText::find(tree->model(), path);
            if (!row.isValid())
                QTest::qFail(qPrintable(QStringLiteral("no row %1").arg(path)), __FILE__, __LINE__);
            return row.data(ContactsTreeModel::EnabledRole).toBool();
        };
        // Collaborators already on the list cannot be picked again.
        annDisabled = !enabled(QStringLiteral("friends/friend:Ann"));
        classDisabled = !enabled(QStringLiteral("groups/cluster:Class One"));
        PickerFixture::clickRow(
                tree,
                QStringLiteral(
                        "friends/friend:Maximilian Alexander Bartholomew Featherstonehaugh"));
        PickerFixture::clickRow(tree, QStringLiteral("groups/cluster:Maths 2"));
        auto *chosen = dialog->findChild<ContactsTreeView *>(QStringLiteral("selectedTreeView"));
        const QModelIndex max = ContactsTreeText::find(
                chosen->model(),
                QStringLiteral(
                        "friends/friend:Maximilian Alexander Bartholomew Featherstonehaugh"));
        // A pick starts with permission to edit. Max is set to view and the class is left alone,
        // so the request must carry one of each.
        if (!chosen->model()->setData(max, 1, ContactsTreeModel::PermissionRole))
            QTest::qFail(qPrintable(ContactsTreeText::dump(chosen->model())), __FILE__, __LINE__);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okBtn")),
                          Qt::LeftButton);
    });
    QTest::mouseClick(p.child<QPushButton>("inviteBtn"), Qt::LeftButton);

    // The dialog has closed by now, and the values gathered inside it can be checked.
    QCOMPARE(title, textById("ID_orvdocumentsharewidget_AddCollaborators"));
    QVERIFY(annDisabled);
    QVERIFY(classDisabled);
    // The dialog took the panel's activation away; being busy, it stayed.
    QVERIFY(p.panel);
    QTRY_COMPARE(m_server.requestsFor(AddAuthPath).size(), 1);
    const QJsonObject body = m_server.requestsFor(AddAuthPath).first().json();
    QCOMPARE(body.value("fileId").toString(), QStringLiteral("7788"));
    // The value is a string that itself contains JSON, with the keys in alphabetical order as Qt
    // writes them. Max goes out with the account id 211, while the tree knows him as contact 311.
    QCOMPARE(body.value("userAuths").toString(),
             QStringLiteral("[{\"auth\":\"1\",\"uid\":\"211\"}]"));
    // The class had no permission chosen for it: the picker's 0 for edit becomes "2" for the
    // server.
    QCOMPARE(body.value("courseAuths").toString(),
             QStringLiteral("[{\"auth\":\"2\",\"courseId\":\"40124\"}]"));
    QCOMPARE(body.value("publicType").toInt(), 0);
    QStringList events;
    for (const OrvTrackEvent &event : OrvTrack::instance()->recentEvents()) {
        events << QStringLiteral("%1 %2 %3")
                          .arg(event.name,
                               event.fields.value("collaborator_permissions").toString(),
                               event.fields.value("collaborator").toString());
    }
    // One event for each permission given, with the number of collaborators who got it: one may
    // view, one may edit.
    QCOMPARE(events, (QStringList { "AuthorizationCD 可查看 1", "AuthorizationCD 可编辑 1" }));

    // Accepted: the list is asked for again, the picked targets go to the
    // client (the picker's auto-send is on), and the user is told.
    QTRY_COMPARE(m_server.requestsFor(InfoPath).size(), 2);
    QTRY_COMPARE(shared.count(), 1);
    // The client gets contact ids, 311 for Max, and not the account ids of the request above. The
    // person comes before the class.
    QCOMPARE(shared.first().first().value<QList<ClusterID>>(),
             (QList<ClusterID> { ClusterID(311, OrvEngine::ClusterTypeUser),
                                 ClusterID(40124, OrvEngine::ClusterTypeClass) }));
    QTRY_VERIFY(balloons(p.panel).contains(textById("ID_orvdocumentsharewidget_InvitationSucc")));
}

void tst_OrvDocumentShareWidget::unknownContactsAreLeftOut()
{
    Panel p;
    QTRY_COMPARE(m_server.requestsFor(InfoPath).size(), 1);
    whileInviting([&](OrvCustomNormalDialog *dialog) {
        auto *tree = dialog->findChild<ContactsTreeView *>(QStringLiteral("commonTreeView"));
        if (!QTest::qWaitFor([tree] { return tree->model() && tree->model()->rowCount() > 0; }))
            QTest::qFail("the picker's tree stayed empty", __FILE__, __LINE__);
        PickerFixture::clickRow(tree, QStringLiteral("friends/friend:Cid"));
        // Cid's account went away while the picker was open.
        OrvEngine::ContactsEngine::instance()->removeUser(203);
        // Cid is still chosen in the picker here, but can no longer be looked up when the panel
        // converts the choice.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okBtn")),
                          Qt::LeftButton);
    });
    // Announced before the click, since the warning comes while the click is handled. The test
    // fails if it does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("left out of the invitation"));
    QTest::mouseClick(p.child<QPushButton>("inviteBtn"), Qt::LeftButton);
    QTRY_COMPARE(m_server.requestsFor(AddAuthPath).size(), 1);
    const QJsonObject body = m_server.requestsFor(AddAuthPath).first().json();
    // Nobody is sent as the id 0; the request still goes, empty.
    QCOMPARE(body.value("userAuths").toString(), QStringLiteral("[]"));
    QCOMPARE(body.value("courseAuths").toString(), QStringLiteral("[]"));
    // Nobody was given a permission, so there is nothing to count either.
    QVERIFY(OrvTrack::instance()->recentEvents().isEmpty());
}

void tst_OrvDocumentShareWidget::cancelledInvitationSendsNothing()
{
    Panel p;
    QTRY_COMPARE(m_server.requestsFor(InfoPath).size(), 1);
    whileInviting([](OrvCustomNormalDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancelBtn")),
                          Qt::LeftButton);
    });
    QTest::mouseClick(p.child<QPushButton>("inviteBtn"), Qt::LeftButton);
    // Gives a request sent by mistake the time to reach the server before the check for none.
    QTest::qWait(50);
    QVERIFY(m_server.requestsFor(AddAuthPath).isEmpty());
    QVERIFY(OrvTrack::instance()->recentEvents().isEmpty());
    // Closing the dialog must not close the panel along with it.
    QVERIFY(p.panel);
}

void tst_OrvDocumentShareWidget::conversions()
{
    Panel p(201);
    const YDocContacts course
            = p.panel->convertYDocContacts({ OnlieDocAuth::ClassOrCourse, 40123, 2, false });
    // From the server's numbering to the picker's: 2 for edit becomes 0, while the 1 for view in
    // the next case stays 1.
    QCOMPARE(course.clusterId, ClusterID(40123, OrvEngine::ClusterTypeClass));
    QCOMPARE(course.permission, 0);
    const YDocContacts user = p.panel->convertYDocContacts({ OnlieDocAuth::User, 201, 1, false });
    QCOMPARE(user.clusterId, ClusterID(201, OrvEngine::ClusterTypeUser));
    QCOMPARE(user.permission, 1);

    // Shows the result as text, so that kind, id and permission are checked in one go.
    const auto convert = [&p](const ClusterID &target, int permission) {
        YDocContacts contact;
        contact.clusterId = target;
        contact.permission = permission;
        return QVariant::fromValue(p.panel->convertOnlieDocAuth(contact)).toString();
    };
    QCOMPARE(convert(ClusterID(40123, OrvEngine::ClusterTypeClass), 1),
             QStringLiteral("class 40123 view"));
    // For a friend the contact id is replaced by the account id, 303 by 203. A member of the
    // school staff, as in the next case, already carries the account id 205.
    QCOMPARE(convert(ClusterID(303, OrvEngine::ClusterTypeUser), 0),
             QStringLiteral("user 203 edit"));
    QCOMPARE(convert(ClusterID(205, OrvEngine::ClusterTypeSchoolStaff), 0),
             QStringLiteral("user 205 edit"));
    QTest::ignoreMessage(QtInfoMsg, "can not find user info: 777");
    // A person who cannot be found gets the id 0 together with a message in the log. The
    // invitation relies on that 0 to leave such contacts out.
    QCOMPARE(convert(ClusterID(777, OrvEngine::ClusterTypeSchoolStaff), 1),
             QStringLiteral("user 0 view"));
    // The class id 4 ends up as 0 in the same way, with its kind and permission kept.
    QCOMPARE(convert(ClusterID(4, OrvEngine::ClusterTypeClass), 1), QStringLiteral("class 0 view"));
}

ORV_TEST_MAIN(tst_OrvDocumentShareWidget)
#include "tst_orvdocumentsharewidget.moc"
