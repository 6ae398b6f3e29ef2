/*
 * Lets the user register where this machine is installed: a known school down to campus, stage,
 * grade and class, or a place typed by hand. The user's schools load first, then the stored
 * registration, which is put back through the same tree request that a fresh choice uses. Choosing
 * a campus, stage or grade refills the list below it through the index signal, so selections run
 * from the top down. Finish and close both rebuild the record from the fields; Finish then sends
 * it, and a network error saves it on this machine.
 */
#include "account/bindinstallplacewidget.h"

#include "account/accountlogging_p.h"
#include "account/textlistitemdelegate.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"
#include "jsonvalues/jsonnumbers_p.h"
#include "jsonvalues/jsontext_p.h"

#include "ui_bindinstallplacewidget.h"

#include "coreengine.h"
#include "framelessmanager.h"
#include "orvclustomnormalwidget.h"
#include "orvhttpmanager.h"
#include "orvhttpresponseparser.h"
#include "orvlistwidget.h"
#include "orvnetworkutil.h"
#include "orvsearchlineedit.h"
#include "orvsettings.h"
#include "orvutilsmachine.h"
#include "qcustomcombobox.h"

#include <QAbstractItemView>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kListItemStyle
        = QStringLiteral("QComboBox QAbstractItemView::item {min-height: 30px;}");
const QString kLevelLabelStyle = QStringLiteral("color:#808080;");
const QString kPageStyle = QStringLiteral("QWidget{background:transparent;}");
// The client's own style sheets, kept whole so they can be found as the client's are.
// clang-format off
const QString kAddressStyle = QStringLiteral("QLineEdit{background: #FFFFFF;border: 1px solid #D3D3D3;border-radius:4px;font-size:12px;color:#232323;padding:0px 8px 0px 8px;}QLineEdit:focus{border: 1px solid #009265;}");
const QString kFinishStyle = QStringLiteral("QPushButton#m_finishBtn{background-color: #009265;border-radius: 5px;color:#FFFFFF;font-size:12px;}");
// clang-format on

// Names of schools and places end up in paths and reports on the server's
// side: none of the characters a file name cannot hold.
QRegularExpressionValidator *placeNameValidator(QObject *parent)
{
    // The validator tests the whole text, and the pattern also matches an empty one. "Room 3" can
    // be typed, while the slash of "A/B" is refused. The parent owns the validator.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\\\/:*?\"<>|]*")),
                                           parent);
}

// One reply of the client's server: its error number (1 is success), its
// texts and, on success, its data.
struct Envelope
{
    int networkError = 0;
    // Starts out as success, and a network error leaves it that way, so a reader has to test
    // networkError and errorNo together.
    int errorNo = 1;
    QString errorString;
    QJsonValue data;
};

// Flattens a reply into one record. The body is read only when the network reported no error;
// otherwise the error text is the network's own.
Envelope readEnvelope(const QSharedPointer<ResponsePod> &reply)
{
    Envelope envelope;
    if (!reply) {
        // Without a reply there is no network error to report, so the error number has to mark the
        // failure.
        envelope.errorNo = 0;
        return envelope;
    }
    envelope.networkError = reply->networkError;
    envelope.errorString = reply->networkErrorString;
    if (envelope.networkError == 0) {
        const QJsonObject body = QJsonDocument::fromJson(reply->body).object();
        const QJsonObject info = body.value(QStringLiteral("error_info")).toObject();
        envelope.errorNo = JsonNumbers::outcome(info.value(QStringLiteral("errno")));
        envelope.errorString = info.value(QStringLiteral("error")).toString();
        // After a failure data stays a null value, which the handlers turn into an empty array or
        // object. They can convert it before they look at the error numbers.
        if (envelope.errorNo == 1)
            envelope.data = body.value(QStringLiteral("data"));
    }
    if (envelope.networkError != 0 || envelope.errorNo != 1) {
        qCInfo(lcAccount).noquote() << QStringLiteral("networkError=%1, errorNo=%2, errorString=%3")
                                               .arg(envelope.networkError)
                                               .arg(envelope.errorNo)
                                               .arg(envelope.errorString);
    }
    return envelope;
}

// A missing id is 0, and so is one that is no 64-bit number: it names no
// place the server knows.
qint64 idOf(const QJsonValue &value)
{
    // Callers use 0 as "no id": a stored schoolUid of 0, for example, sends onGetPlaceInfo to the
    // page for places entered by hand.
    const std::optional<qint64> id = JsonNumbers::read<qint64>(value);
    if (!id)
        qCInfo(lcAccount) << "place id that is no number read as none:" << value;
    return id.value_or(0);
}

// Index -1 gives an empty name, so taking a selection back also clears the name kept for that
// level.
QString currentTextAt(const QComboBox *list, int index)
{
    return index < 0 ? QString() : list->currentText();
}

// Whether the search field's trimmed text stands for name: the same when
// both are in upper case, or, for a name longer than the field holds, all
// the field can show of it. The dialog writes whole names into the field,
// and a cut one is still the same school.
bool fieldShowsName(const QString &trimmedText, const QString &name, int maxLength)
{
    const QString text = trimmedText.toUpper();
    if (text == name.toUpper())
        return true;
    // With a limit of 40, a 45-character name matches when the text equals its first 40
    // characters. Those are trimmed as well, because the text was trimmed and the cut may fall
    // right after a space.
    return name.size() > maxLength && text == name.left(maxLength).trimmed().toUpper();
}

} // namespace

BindInstallPlaceWidget::BindInstallPlaceWidget(InitType initType, QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::BindInstallPlaceWidget>())
    , m_initType(initType)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    // Closing, accepting or rejecting deletes the dialog. It has to live on the heap, and replies
    // still under way must check that it exists before they touch it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Lets a click on the dialog's bare area take the focus away from an edit field.
    setFocusPolicy(Qt::ClickFocus);
    m_ui->setupUi(this);
    m_ui->label_2->setText(textById("ID_BindInstallPlace_tip1"));
    m_ui->label_3->setText(textById("ID_BindInstallPlace_tip2"));
    m_ui->hint_label->setText(textById("ID_BindInstallPlace_tip3"));
    setFixedSize(620, 380);

    // One delegate, owned by the dialog, serves all the lists, so it has to exist before the first
    // createList call.
    m_delegate = new TextListItemDelegate(this);
    m_contentLayout = new QVBoxLayout(m_ui->infoWidget);
    m_pages = new QStackedWidget(m_ui->infoWidget);
    m_pages->setObjectName(QStringLiteral("placePages"));
    // m_finishBtn is not created until initContent, so no handler that touches it may run during
    // initSubUi. The pages come first, since initContent arranges the search field, the school
    // list and the buttons around m_pages.
    initSubUi();
    initContent();

    // The answer comes later; until then the school list is empty and the pages stay hidden. The
    // stored registration is asked for from within that answer.
    getMySchoolList();

    // With a parent the second button reads as cancel, and the minimise button and the hint go
    // away. Without one it keeps the skip text from initContent. Either way it rejects the dialog.
    if (parent) {
        m_ui->miniButton->hide();
        m_secondBtn->setText(textById("ID_Cancel"));
        m_ui->hint_label->hide();
    }
    connect(m_ui->closeButton, &QPushButton::clicked, this,
            &BindInstallPlaceWidget::onCloseClicked);
    connect(m_ui->miniButton, &QPushButton::clicked, this, &QWidget::showMinimized);
    m_ui->miniButton->setStyleSheet(QStringLiteral(
            "QPushButton{background:transparent;border:none;"
            "border-image:url(:/im/images/MainWindow/min_normal.svg);}"
            "QPushButton:hover{border-image:url(:/im/images/MainWindow/min_hover.svg);}"
            "QPushButton:pressed{border-image:url(:/im/images/MainWindow/"
            "min_pressed.svg);}"));
    m_ui->closeButton->setStyleSheet(
            QStringLiteral("QPushButton{background:transparent;border:none;"
                           "border-image:url(:/im/images/MainWindow/close_normal.svg);}"
                           "QPushButton:hover{border-image:url(:/im/images/MainWindow/"
                           "close_hover.svg);}"
                           "QPushButton:pressed{border-image:url(:/im/images/MainWindow/"
                           "close_pressed.svg);}"));

    // The selectors go by the object name that initContent gives the button; under another name
    // none of these rules would apply.
    m_finishBtn->setStyleSheet(
            kFinishStyle
            + QStringLiteral("QPushButton#m_finishBtn:hover{background-color: #0C8962;}"
                             "QPushButton#m_finishBtn:pressed{background-color: #00835A;}"
                             "QPushButton#m_finishBtn:disabled{background-color: #98CBBB;}"));
    m_secondBtn->setStyleSheet(
            QStringLiteral("QPushButton{background-color: #F4F5F7;border-radius: 5px;color:#6D6D6D;"
                           "font-size:12px;}"
                           "QPushButton:hover{background-color: #E8E9EB;}"
                           "QPushButton:pressed{background-color: #E8E9EB;}"));
    // Stays off until a handler finds the fields of the current page filled in.
    m_finishBtn->setEnabled(false);

    QWindow *handle = FramelessManager::createWindowHandle(this);
    FramelessManager::Options options;
    options.resizeBorderWidth = 0;
    options.shadow = false;
    options.snapToScreenEdges = true;
    // The window is dragged by the strip from y 1 to y 40 over its whole width; a press lower down
    // goes to the controls.
    options.movableArea = [](const QPoint &point) { return point.y() >= 1 && point.y() <= 40; };
    FramelessManager::addWindow(handle, options);
}

// Runs however the dialog ends, a skip or a cancel included.
BindInstallPlaceWidget::~BindInstallPlaceWidget()
{
    OrvUtils::updateRegistedInstallInfo();
}

// Builds a list with the look and behaviour shared by the school, campus, stage, grade, class and
// organisation type lists. The text in its line edit is a placeholder, seen while nothing is
// selected and nothing is typed. styledView adds smooth scrolling and a white background to the
// popup.
QCustomComboBox *BindInstallPlaceWidget::createList(QWidget *parent, bool styledView)
{
    auto *list = new QCustomComboBox(parent, true);
    list->setItemDelegate(m_delegate);
    list->setStyleSheet(kListItemStyle);
    list->setEnableClickLineEdit(true);
    list->setFixedHeight(34);
    list->setMaxVisibleItems(7);
    list->lineEdit()->setPlaceholderText(textById("ID_BindInstallPlace_Select"));
    if (styledView) {
        list->view()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->view()->setStyleSheet(QStringLiteral("background-color: white"));
    }
    return list;
}

void BindInstallPlaceWidget::initContent()
{
    auto *nameLabel = new QLabel(textById("ID_BindInstallPlace_SchoolName"), m_ui->infoWidget);

    m_searchTimer = new QTimer(this);
    // The timer repeats by default. A changed name restarts it, so the search goes out 300 ms
    // after the last change, and onSearchTimeout stops it to get a single shot.
    m_searchTimer->setInterval(300);
    connect(m_searchTimer, &QTimer::timeout, this, &BindInstallPlaceWidget::onSearchTimeout);

    // The search by name is the dialog's own; the client keeps its field
    // hidden and the dialog feeds it the names it matches.
    m_searchEdit = new OrvSearchLineEdit(m_ui->infoWidget);
    m_searchEdit->hide();
    m_searchEdit->setPlaceholderIcon(QString(), QSize(19, 18));
    m_searchEdit->setValidator(placeNameValidator(m_searchEdit));
    // The style sheet's selectors match this name.
    m_searchEdit->setObjectName(QStringLiteral("lineEdit"));
    m_searchEdit->setStyleSheet(QStringLiteral(
            "QLineEdit#lineEdit{background: #FFFFFF;border: 1px solid #D3D3D3;border-radius:4px;"
            "font-size:12px;color:#232323;padding:0px 8px 0px 8px;}"
            "QLineEdit#lineEdit:focus{border: 1px solid #009265;}"
            "QToolButton{border:none;image: url(:/common/images/common/btn_del_normal.svg)}"));
    m_searchEdit->setFixedSize(280, 34);
    m_searchEdit->setTextMargins(0, 0, 20, 0);
    m_searchEdit->setPlaceholderText(textById("ID_BindInstallPlace_InputSchoolName"));
    m_searchEdit->setFocusPolicy(Qt::ClickFocus);
    // setText cuts a longer name to this length as well, which is why fieldShowsName also accepts
    // the first 40 characters of a name.
    m_searchEdit->setMaxLength(40);
    connect(m_searchEdit, &OrvSearchLineEdit::focusOut, this,
            &BindInstallPlaceWidget::onSearchFocusOut);
    connect(m_searchEdit, &OrvSearchLineEdit::focusIn, this,
            &BindInstallPlaceWidget::onSearchFocusIn);
    // Fires for text set by the program too. Code that writes a chosen name into the field
    // therefore sets m_selectedSchoolName first, or the write would start a search.
    connect(m_searchEdit, &QLineEdit::textChanged, this,
            &BindInstallPlaceWidget::onSearchTextChanged);

    m_schoolBox = createList(m_ui->infoWidget);
    m_schoolBox->setObjectName(QStringLiteral("schoolComboBox"));

    m_contentLayout->setContentsMargins(36, 10, 40, 20);
    m_contentLayout->setSpacing(0);
    m_contentLayout->addWidget(nameLabel);
    m_contentLayout->addWidget(m_searchEdit);
    m_contentLayout->addWidget(m_schoolBox);
    m_contentLayout->addSpacing(16);
    m_contentLayout->addWidget(m_pages);
    m_contentLayout->addStretch();

    m_finishBtn = new QPushButton(textById("ID_Finished"), m_ui->infoWidget);
    m_finishBtn->setObjectName(QStringLiteral("m_finishBtn"));
    m_finishBtn->setFixedSize(280, 34);
    connect(m_finishBtn, &QPushButton::clicked, this, &BindInstallPlaceWidget::bindPlaceInfo);
    m_secondBtn = new QPushButton(textById("ID_Skip"), m_ui->infoWidget);
    m_secondBtn->setObjectName(QStringLiteral("m_skipBtn"));
    m_secondBtn->setFixedSize(280, 34);
    connect(m_secondBtn, &QPushButton::clicked, this, &QDialog::reject);
    m_contentLayout->addWidget(m_finishBtn, 4);
    m_contentLayout->addSpacing(8);
    m_contentLayout->addWidget(m_secondBtn, 4);

    // A child of the dialog and not of infoWidget, and in no layout, so it can lie over the other
    // controls. updateSchoolListView places it by hand.
    m_resultPanel = new OrvClustomNormalWidget(this, false);
    m_resultPanel->setObjectName(QStringLiteral("searchResultPanel"));
    m_resultPanel->setStyleSheet(kPageStyle);
    m_resultPanel->setFixedWidth(310);
    m_resultPanel->setFocusPolicy(Qt::NoFocus);
    m_resultList = new OrvListWidget(m_resultPanel);
    m_resultList->setObjectName(QStringLiteral("searchResultList"));
    m_resultList->setFocusPolicy(Qt::ClickFocus);
    m_resultList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_resultList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_resultList->setStyleSheet(QStringLiteral("QWidget{background-color: white;border:none;}"));
    m_resultList->setItemDelegate(m_delegate);
    // Each row carries its school's id in UserRole, put there by updateSchoolListView. Two schools
    // with the same name therefore stay apart.
    connect(m_resultList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        onResultClicked(item->data(Qt::UserRole).toLongLong());
    });
    m_resultPanel->setCenterWidget(m_resultList);
    m_resultPanel->hide();
}

void BindInstallPlaceWidget::initSubUi()
{
    auto *schoolPage = new QWidget(m_pages);
    schoolPage->setStyleSheet(kPageStyle);
    auto *manualPage = new QWidget(m_pages);
    manualPage->setStyleSheet(kPageStyle);

    // The school page: campus and stage side by side, then grade and class.
    auto *schoolLayout = new QVBoxLayout(schoolPage);
    schoolLayout->setContentsMargins(0, 0, 0, 0);
    schoolLayout->setSpacing(0);
    auto *topRow = new QHBoxLayout;
    topRow->setContentsMargins(0, 0, 0, 0);
    // Label and list share one widget, so setSearchedModel can hide both at once for a school
    // without campuses.
    m_campusRow = new QWidget(schoolPage);
    m_campusRow->setObjectName(QStringLiteral("campusRow"));
    auto *campusColumn = new QVBoxLayout(m_campusRow);
    campusColumn->setContentsMargins(0, 0, 0, 0);
    campusColumn->addWidget(new QLabel(textById("ID_BindInstallPlace_Area"), m_campusRow));
    m_campusList = createList(m_campusRow);
    m_campusList->setObjectName(QStringLiteral("campusComboBox"));
    campusColumn->addWidget(m_campusList);
    topRow->addWidget(m_campusRow);
    topRow->addSpacing(20);
    auto *stageColumn = new QVBoxLayout;
    stageColumn->addWidget(new QLabel(textById("ID_stage"), schoolPage));
    m_stageList = createList(schoolPage);
    m_stageList->setObjectName(QStringLiteral("stageComboBox"));
    stageColumn->addWidget(m_stageList);
    topRow->addLayout(stageColumn);
    schoolLayout->addLayout(topRow);
    schoolLayout->addSpacing(16);
    schoolLayout->addWidget(new QLabel(textById("ID_ClassName"), schoolPage));
    auto *levelRow = new QHBoxLayout;
    auto *gradeLabel = new QLabel(textById("ID_BindInstallPlace_Grade"), schoolPage);
    gradeLabel->setStyleSheet(kLevelLabelStyle);
    m_gradeList = createList(schoolPage);
    m_gradeList->setObjectName(QStringLiteral("gradeComboBox"));
    m_gradeList->setFixedWidth(120);
    m_gradeList->setPopupWidth(120);
    auto *classLabel = new QLabel(textById("ID_BindInstallPlace_Class"), schoolPage);
    classLabel->setStyleSheet(kLevelLabelStyle);
    m_classList = createList(schoolPage);
    m_classList->setObjectName(QStringLiteral("classComboBox"));
    levelRow->addWidget(gradeLabel);
    levelRow->addWidget(m_gradeList);
    levelRow->addWidget(classLabel);
    levelRow->addWidget(m_classList);
    schoolLayout->addLayout(levelRow);

    // Connected while the lists are empty: every fill below runs them.
    const auto onIndex = [this](QComboBox *list) {
        // The lambda passes the list along, and onLevelChanged tells from that pointer which level
        // has changed.
        connect(list, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, list](int index) { onLevelChanged(list, index); });
    };
    onIndex(m_campusList);
    onIndex(m_stageList);
    onIndex(m_gradeList);
    onIndex(m_classList);

    // The manual page: an organisation type, then a grade and class or an
    // address.
    auto *manualLayout = new QVBoxLayout(manualPage);
    manualLayout->setContentsMargins(0, 0, 0, 0);
    manualLayout->setSpacing(0);
    auto *orgRow = new QHBoxLayout;
    auto *orgColumn = new QVBoxLayout;
    orgColumn->addWidget(new QLabel(textById("ID_BindInstallPlace_OrgType"), manualPage));
    m_orgTypeList = createList(manualPage, false);
    m_orgTypeList->setObjectName(QStringLiteral("orgTypeComboBox"));
    m_orgTypeList->lineEdit()->setPlaceholderText(textById("ID_BindInstallPlace_SelectOrgType"));
    orgColumn->addWidget(m_orgTypeList);
    orgRow->addLayout(orgColumn);
    manualLayout->addLayout(orgRow);
    manualLayout->addSpacing(16);
    m_levelLabel = new QLabel(textById("ID_ClassName"), manualPage);
    m_levelLabel->setObjectName(QStringLiteral("levelLabel"));
    manualLayout->addWidget(m_levelLabel);
    m_gradeClassRow = new QWidget(manualPage);
    m_gradeClassRow->setObjectName(QStringLiteral("gradeClassRow"));
    auto *manualLevelRow = new QHBoxLayout(m_gradeClassRow);
    manualLevelRow->setContentsMargins(0, 0, 0, 0);
    auto *manualGradeLabel = new QLabel(textById("ID_BindInstallPlace_Grade"), m_gradeClassRow);
    manualGradeLabel->setStyleSheet(kLevelLabelStyle);
    manualGradeLabel->adjustSize();
    m_manualGradeList = createList(m_gradeClassRow);
    m_manualGradeList->setObjectName(QStringLiteral("manualGradeComboBox"));
    m_manualGradeList->setFixedWidth(120);
    m_manualGradeList->setPopupWidth(120);
    auto *manualClassLabel = new QLabel(textById("ID_BindInstallPlace_Class"), m_gradeClassRow);
    manualClassLabel->setStyleSheet(kLevelLabelStyle);
    manualClassLabel->adjustSize();
    m_manualClassList = createList(m_gradeClassRow);
    m_manualClassList->setObjectName(QStringLiteral("manualClassComboBox"));
    manualLevelRow->addWidget(manualGradeLabel);
    manualLevelRow->addWidget(m_manualGradeList);
    manualLevelRow->addWidget(manualClassLabel);
    manualLevelRow->addWidget(m_manualClassList);
    manualLayout->addWidget(m_gradeClassRow);
    m_addressEdit = new QLineEdit(manualPage);
    m_addressEdit->setObjectName(QStringLiteral("addressLineEdit"));
    m_addressEdit->setValidator(placeNameValidator(m_addressEdit));
    m_addressEdit->setMaxLength(20);
    m_addressEdit->setFixedHeight(34);
    m_addressEdit->setStyleSheet(kAddressStyle);
    m_addressEdit->setPlaceholderText(textById("ID_BindInstallPlace_EnterInatallPlace"));
    manualLayout->addWidget(m_addressEdit);
    manualLayout->addStretch();
    // Hidden until an organisation type is chosen; onOrgTypeChanged then shows the grade and class
    // row or the address, with a label to match.
    m_levelLabel->hide();
    m_gradeClassRow->hide();
    m_addressEdit->hide();

    initUnSearchedState();
    // Only now, so filling the fixed lists ran none of these.
    connect(m_orgTypeList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &BindInstallPlaceWidget::onOrgTypeChanged);
    connect(m_manualGradeList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onManualLevelChanged(m_manualGradeList, index); });
    connect(m_manualClassList, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { onManualLevelChanged(m_manualClassList, index); });
    // For an address the text alone decides: blanks do not count, and clearing the field turns
    // Finish off.
    connect(m_addressEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_finishBtn->setEnabled(!text.trimmed().isEmpty()); });

    m_pages->addWidget(schoolPage);
    m_pages->addWidget(manualPage);
    m_pages->hide();
}

// Fills the fixed lists of the manual page. The organisation types carry the numbers 1 to 5 that
// are sent as schoolType, and they sit at rows 0 to 4, so a stored type maps to row type - 1.
void BindInstallPlaceWidget::initUnSearchedState()
{
    m_orgTypeList->addItem(QStringLiteral("K12"), 1);
    m_orgTypeList->addItem(textById("ID_BindInstallPlace_Colleges"), 2);
    m_orgTypeList->addItem(textById("ID_BindInstallPlace_Organization"), 3);
    m_orgTypeList->addItem(textById("ID_BindInstallPlace_Enterprise"), 4);
    m_orgTypeList->addItem(textById("ID_BindInstallPlace_Other"), 5);

    // Five named levels come first and the numbered grades follow, so grade 1 is row 5 and grade
    // 12 is row 16.
    for (const char *id : { "ID_BindInstallPlace_SmallSmall", "ID_BindInstallPlace_Small",
                            "ID_BindInstallPlace_Middle", "ID_BindInstallPlace_Large",
                            "ID_BindInstallPlace_Preschool" }) {
        m_manualGradeList->addItem(textById(id));
    }
    for (int grade = 1; grade <= 12; ++grade)
        m_manualGradeList->addItem(
                textById(QByteArray("ID_BindInstallPlace_") + QByteArray::number(grade)));

    // Chinese puts the number before the class word, other languages after.
    const bool chinese
            = OrvSettings::instance(QString())->getUiLocaleLang().language() == QLocale::Chinese;
    const QString classWord = textById("ID_BindInstallPlace_cl");
    for (int n = 1; n <= 99; ++n) {
        m_manualClassList->addItem(chinese ? QString::number(n) + classWord
                                           : classWord + QString::number(n));
    }

    // Adding the first item to an empty combo box selects it, so each list has to be set back to
    // no selection by hand.
    m_orgTypeList->setCurrentIndex(-1);
    m_manualGradeList->setCurrentIndex(-1);
    m_manualClassList->setCurrentIndex(-1);
}

// Sends a request and passes the unpacked reply to handler. With awaited set, the request gets a
// number, and a reply whose number is no longer wanted is dropped. Without it, whatever reply
// arrives while the dialog lives reaches the handler.
void BindInstallPlaceWidget::postRequest(
        const QString &path, const QVariantMap &params,
        const std::function<void(const QJsonValue &, int, int, const QString &)> &handler,
        AwaitedReply *awaited)
{
    // The dialog may be deleted before the reply comes. Both awaited and the handler's captured
    // this point into it, so the guard is tested before either is used.
    const QPointer<BindInstallPlaceWidget> guard(this);
    const quint64 request = awaited ? awaited->expect() : 0;
    OrvHttpManager::noSetHeaderCommonPost(
            params,
            [guard, handler, awaited, request, path](QSharedPointer<ResponsePod> reply) {
                if (!guard)
                    return;
                if (awaited && !awaited->take(request)) {
                    qCInfo(lcAccount).noquote() << "reply no longer awaited dropped:" << path;
                    return;
                }
                const Envelope envelope = readEnvelope(reply);
                handler(envelope.data, envelope.networkError, envelope.errorNo,
                        envelope.errorString);
            },
            path,
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this), false, false),
            ProgressCallback());
}

// Loads the signed-in user's schools into the school list and then starts the request for the
// stored registration. If it fails, the user gets a message and the stored registration is not
// asked for.
void BindInstallPlaceWidget::getMySchoolList()
{
    const OrvEngine::CoreEngine *core = OrvEngine::CoreEngine::instance();
    const QString url
            = core->getWebBaseUrl() + QStringLiteral("/api/veltra.api.php?action=getMySchoolList");
    QMap<QString, QVariant> params;
    params.insert(QStringLiteral("UID"), QString::number(core->currentUid()));
    OrvNetworkUtil::instance()
            .getPostByUrlEncodeTask(url, params)
            ->run(this, [this](std::shared_ptr<OrvNetworkResult> result) {
                if (!result || !result->isSuccess()) {
                    const QString text = result
                            ? result->getErrorString(textById("ID_course_GetSubSchoolListFail"))
                            : textById("ID_course_GetSubSchoolListFail");
                    ThemeMessageBox<1>::information(nullptr, textById("ID_Information"), text,
                                                    OrvMessageBox::Ok, OrvMessageBox::NoButton);
                    return;
                }
                const QJsonArray schools
                        = result->getDataJsonObject().value(QStringLiteral("schoolList")).toArray();
                for (const QJsonValue &school : schools) {
                    const QJsonObject object = school.toObject();
                    const quint64 sid
                            = JsonNumbers::read<quint64>(object, QLatin1String("SID")).value_or(0);
                    m_schoolBox->addItem(object.value(QStringLiteral("schoolName")).toString(),
                                         sid);
                }
                // An account without schools gets one entry that says so, with id 0.
                if (schools.isEmpty())
                    m_schoolBox->addItem(textById("ID_None"), 0);
                // The first addItem selected a row, so the selection is taken back here. The
                // signal is connected afterwards, so that filling the list does not count as
                // choosing a school.
                m_schoolBox->setCurrentIndex(-1);
                connect(m_schoolBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                        &BindInstallPlaceWidget::onSchoolBoxChanged);
                // Has to wait until the list is filled: the reset to -1 above would otherwise wipe
                // the stored name that onGetPlaceInfo writes into the box.
                getPlaceInfo();
            });
}

// Runs when a row is selected. A name written with setEditText does not change the index, so
// restoring a registration does not come through here.
void BindInstallPlaceWidget::onSchoolBoxChanged(int index)
{
    if (index == -1)
        return;
    chooseSchool(m_schoolBox->itemData(index).toLongLong(), m_schoolBox->currentText());
}

// Makes a school the user's choice, whether it came from the list, a search result or a typed name
// that matched. What is still under way from before is called off first: the stored registration,
// a pending search and its timer. A late answer can then not replace the choice. The campus,
// stage, grade and class follow once the tree arrives.
void BindInstallPlaceWidget::chooseSchool(qint64 schoolId, const QString &schoolName)
{
    // Without this the new school's tree would be opened at the stored campus, stage, grade and
    // class of the old one.
    m_restoring = false;
    m_awaitedPlace.forget();
    m_awaitedSearch.forget();
    m_searchTimer->stop();
    m_selectedSchoolId = schoolId;
    m_selectedSchoolName = schoolName;
    getSchoolInfoWithId(schoolId);
}

// Asks for the registration stored under this machine's code. The guard is checked before
// m_awaitedPlace, since that member is gone once the dialog is.
void BindInstallPlaceWidget::getPlaceInfo()
{
    const QPointer<BindInstallPlaceWidget> guard(this);
    const quint64 request = m_awaitedPlace.expect();
    OrvHttpManager::requestGetVeltraxRegisterInfo(
            OrvUtils::getMachineUniqueFlag(),
            [guard, request](QSharedPointer<ResponsePod> reply) {
                OrvHttpResponseParser::parseRequestGetVeltraxRegisterInfo(
                        reply,
                        [guard, request](const QJsonObject &data, int networkError, int errorNo,
                                         const QString &errorString) {
                            if (!guard)
                                return;
                            // A school the user took meanwhile stands.
                            if (!guard->m_awaitedPlace.take(request)) {
                                qCInfo(lcAccount)
                                        << "stored registration no longer awaited dropped";
                                return;
                            }
                            guard->onGetPlaceInfo(data, networkError, errorNo, errorString);
                        });
            },
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this), false, false));
}

// Takes over the stored registration and shows it. Type 0 leaves the pages hidden. Type 1 with a
// school id loads that school's tree and restores the levels from it. Anything else was entered by
// hand and goes straight into the manual page. On an error the dialog stays empty and the user can
// still choose.
void BindInstallPlaceWidget::onGetPlaceInfo(QJsonObject jsonObj, int networkError, int errorNo,
                                            QString errorString)
{
    if (networkError != 0 || errorNo != 1) {
        qCInfo(lcAccount).noquote() << "error:" << errorString;
        return;
    }
    m_schoolType = JsonNumbers::read<int>(jsonObj, QLatin1String("schoolType")).value_or(0);
    m_selectedSchoolId = idOf(jsonObj.value(QStringLiteral("schoolUid")));
    m_selectedSchoolName = jsonObj.value(QStringLiteral("schoolName")).toString();
    m_installStation = jsonObj.value(QStringLiteral("installStation")).toString();
    m_installStationJson = jsonObj.value(QStringLiteral("installStationJson")).toString();
    // Kept apart from the working values, which the user's changes overwrite, so that
    // onCloseClicked can tell whether anything differs from the stored registration.
    m_loadedSchoolType = m_schoolType;
    m_loadedSchoolId = m_selectedSchoolId;
    m_loadedSchoolName = m_selectedSchoolName;
    m_loadedInstallStation = m_installStation;
    m_loadedInstallStationJson = m_installStationJson;
    qCInfo(lcAccount).noquote() << "installStationJson:" << m_installStationJson;

    // The levels are stored as JSON text, for example {"area_id": 5, "area_name": "East"}. Text
    // that does not parse gives an empty object, and then all ids are 0 and all names empty.
    const QJsonObject levels = QJsonDocument::fromJson(m_installStationJson.toUtf8()).object();
    m_campusId = idOf(levels.value(QStringLiteral("area_id")));
    m_campusName = levels.value(QStringLiteral("area_name")).toString();
    m_stageId = idOf(levels.value(QStringLiteral("stage_id")));
    m_stageName = levels.value(QStringLiteral("stage_name")).toString();
    m_gradeId = idOf(levels.value(QStringLiteral("grade_id")));
    m_gradeName = levels.value(QStringLiteral("grade_name")).toString();
    m_classId = idOf(levels.value(QStringLiteral("class_id")));
    m_className = levels.value(QStringLiteral("class_name")).toString();
    qCInfo(lcAccount).noquote() << "_selectedCampusName" << m_campusName << "_selectedStageName"
                                << m_stageName << "_selectedGradeName" << m_gradeName
                                << "_selectedClassName" << m_className;

    if (m_schoolType == 0)
        return;
    if (m_schoolType != 1 || m_selectedSchoolId == 0) {
        // A place entered by hand.
        m_pages->show();
        m_pages->setCurrentIndex(1);
        const QString name = m_selectedSchoolName;
        // m_selectedSchoolName already holds this name, so onSearchTextChanged finds no difference
        // and starts no search.
        m_searchEdit->setText(name);
        m_schoolBox->setEditText(name);
        // Copied because selecting the row runs onOrgTypeChanged, which writes m_schoolType. That
        // handler also shows the fields for the type: type 3 selects row 2 and brings up the
        // address.
        const int type = m_schoolType;
        m_orgTypeList->setCurrentIndex(type - 1);
        if (type != 1) {
            m_addressEdit->setText(m_installStation);
        } else {
            // Puts the stored names into the boxes without selecting a row, so
            // onManualLevelChanged does not run and the loaded ids and names stay as they are.
            m_manualGradeList->setEditText(m_gradeName);
            m_manualClassList->setEditText(m_className);
        }
        return;
    }
    m_pages->show();
    m_pages->setCurrentIndex(0);
    const QString name = m_selectedSchoolName;
    m_searchEdit->setText(name);
    m_schoolBox->setEditText(name);
    // Tells onGetSchoolInfo to select the stored levels once the tree is there, and onLevelChanged
    // to leave the stored ids and names alone until then.
    m_restoring = true;
    getSchoolInfoWithId(m_selectedSchoolId);
}

// Requests a school's tree of campuses, stages, grades and classes. The reply goes through
// m_awaitedTree, so that the tree of a school chosen earlier does not fill the lists of a later
// one.
void BindInstallPlaceWidget::getSchoolInfoWithId(qint64 schoolId)
{
    QVariantMap params;
    params.insert(QStringLiteral("SID"), QString::number(schoolId));
    postRequest(
            QStringLiteral("/coreapi/app/courseDepartList"), params,
            [this](const QJsonValue &data, int networkError, int errorNo,
                   const QString &errorString) {
                onGetSchoolInfo(data.toArray(), networkError, errorNo, errorString);
            },
            &m_awaitedTree);
}

// Searches the server for schools by name. chooseSchool forgets this request, so results that come
// after a choice do not open the panel again.
void BindInstallPlaceWidget::getSchoolListWithName(const QString &schoolName)
{
    QVariantMap params;
    params.insert(QStringLiteral("schoolName"), schoolName);
    postRequest(
            QStringLiteral("/coreapi/app/getByName"), params,
            [this](const QJsonValue &data, int networkError, int errorNo,
                   const QString &errorString) {
                onGetSchoolListResult(data.toObject().value(QStringLiteral("schoolList")).toArray(),
                                      networkError, errorNo, errorString);
            },
            &m_awaitedSearch);
}

// Turns a school's tree into flat maps: a name for each id, and for each parent the ids of its
// children. onLevelChanged fills the lists from these maps without asking the server again.
void BindInstallPlaceWidget::onGetSchoolInfo(QJsonArray jsonDataArray, int networkError,
                                             int errorNo, QString errorString)
{
    // The maps describe one school at a time. They are emptied before the error check, so a failed
    // request does not leave the previous school's ids behind.
    m_campusStages.clear();
    m_stageGrades.clear();
    m_gradeClasses.clear();
    m_campusNames.clear();
    m_stageNames.clear();
    m_gradeNames.clear();
    m_classNames.clear();
    if (networkError != 0 || errorNo != 1) {
        qCInfo(lcAccount).noquote() << "error:" << errorString;
        // A restore whose tree did not come is over: the next tree is one
        // the user asked for and must not get the stored names.
        m_restoring = false;
        return;
    }

    // Reads one stage with its grades and classes, and returns its id for the caller to hang under
    // a campus. A stage 10 with grade 20 and classes 30 and 31 gives m_stageGrades[10] = [20] and
    // m_gradeClasses[20] = [30, 31].
    const auto readStage = [this](const QJsonObject &stage) {
        const qint64 stageId = idOf(stage.value(QStringLiteral("stageId")));
        m_stageNames[stageId] = stage.value(QStringLiteral("name")).toString();
        const QJsonArray grades = stage.value(QStringLiteral("children")).toArray();
        for (const QJsonValue &gradeValue : grades) {
            const QJsonObject grade = gradeValue.toObject();
            const qint64 gradeId = idOf(grade.value(QStringLiteral("gradeId")));
            m_gradeNames[gradeId] = grade.value(QStringLiteral("name")).toString();
            const QJsonArray classes = grade.value(QStringLiteral("children")).toArray();
            for (const QJsonValue &classValue : classes) {
                const QJsonObject klass = classValue.toObject();
                const qint64 classId = idOf(klass.value(QStringLiteral("courseId")));
                m_classNames[classId] = klass.value(QStringLiteral("name")).toString();
                m_gradeClasses[gradeId].append(classId);
            }
            m_stageGrades[stageId].append(gradeId);
        }
        return stageId;
    };
    for (const QJsonValue &value : qAsConst(jsonDataArray)) {
        const QJsonObject node = value.toObject();
        // Every node decides, so the last one says whether there are campuses.
        m_hasCampus = node.contains(QStringLiteral("campusId"));
        // Either the top nodes are campuses with stages as children, or they are the stages
        // themselves. In the second case no parent is recorded for them, and setSearchedModel puts
        // them straight into the stage list.
        if (m_hasCampus) {
            const qint64 campusId = idOf(node.value(QStringLiteral("campusId")));
            m_campusNames[campusId] = node.value(QStringLiteral("name")).toString();
            const QJsonArray stages = node.value(QStringLiteral("children")).toArray();
            for (const QJsonValue &stage : stages)
                m_campusStages[campusId].append(readStage(stage.toObject()));
        } else {
            readStage(node);
        }
    }

    m_schoolType = 1;
    setSearchedModel();

    if (m_restoring) {
        qCInfo(lcAccount).noquote()
                << "_selectedCampusName" << m_campusName << "_selectedStageName" << m_stageName
                << "_selectedGradeName" << m_gradeName << "_selectedClassName" << m_className;
        // The order matters. Selecting a campus refills the stage list and leaves it unselected,
        // and so on downwards, so a lower level selected first would be lost. A stored name that
        // is not in the tree gives index -1 and leaves its list unselected.
        m_campusList->setCurrentIndex(
                m_campusList->findText(m_campusName, Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_stageList->setCurrentIndex(
                m_stageList->findText(m_stageName, Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_gradeList->setCurrentIndex(
                m_gradeList->findText(m_gradeName, Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_classList->setCurrentIndex(
                m_classList->findText(m_className, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    // Reset after the selections above, because their signals still have to see the flag. From
    // here on a change in the lists is the user's.
    m_restoring = false;
}

// Shows the school page and fills its topmost list: campuses if the school has them, otherwise
// stages. The lists below fill themselves through onLevelChanged.
void BindInstallPlaceWidget::setSearchedModel()
{
    m_pages->show();
    m_pages->setCurrentIndex(0);
    // The campus list goes first: clearing it can run onLevelChanged, which puts a "none" entry
    // into the stage list, and the next line removes that again.
    m_campusList->clear();
    m_stageList->clear();
    QComboBox *top = m_hasCampus ? m_campusList : m_stageList;
    // The map is sorted by id, so the top list is in id order, while the lists below keep the
    // order in which the server sent the children.
    const QMap<qint64, QString> &names = m_hasCampus ? m_campusNames : m_stageNames;
    m_campusRow->setVisible(m_hasCampus);
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        top->addItem(it.value(), it.key());
    if (names.isEmpty())
        top->addItem(textById("ID_None"), 0);
    // Also runs onLevelChanged with -1, which resets this level and those below it, unless a
    // restore is under way.
    top->setCurrentIndex(-1);
}

// Stores the choice made at one level and refills the list of the next. The refill changes the
// next list's index, so this method runs again for it, down to the class list. Choosing campus 1
// with stages 10 and 11 puts both into the stage list and ends with no stage selected. The stage
// id is then 0, and the grade and class lists each hold one "none" entry.
void BindInstallPlaceWidget::onLevelChanged(QComboBox *list, int index)
{
    qint64 *id = nullptr;
    QString *name = nullptr;
    QComboBox *next = nullptr;
    const QMap<qint64, QList<qint64>> *children = nullptr;
    const QMap<qint64, QString> *childNames = nullptr;
    if (list == m_campusList) {
        id = &m_campusId;
        name = &m_campusName;
        next = m_stageList;
        children = &m_campusStages;
        childNames = &m_stageNames;
    } else if (list == m_stageList) {
        id = &m_stageId;
        name = &m_stageName;
        next = m_gradeList;
        children = &m_stageGrades;
        childNames = &m_gradeNames;
    } else if (list == m_gradeList) {
        id = &m_gradeId;
        name = &m_gradeName;
        next = m_classList;
        children = &m_gradeClasses;
        childNames = &m_classNames;
    } else {
        // While restoring, the stored class stands and Finish stays as it is.
        if (m_restoring)
            return;
        // Index -1 has no item data, which reads as id 0, so an unselected class is stored as 0
        // with an empty name.
        m_classId = m_classList->itemData(index).toLongLong();
        m_className = currentTextAt(m_classList, index);
        updateFinishBtnState();
        return;
    }
    // While restoring, the stored ids and names stand; the lists only fill.
    if (!m_restoring) {
        *id = list->itemData(index).toLongLong();
        *name = currentTextAt(list, index);
    }
    // The first item added below selects itself and the reset at the end undoes that, so the next
    // level's handler runs at least twice per refill. It must therefore cope with values that are
    // only passing through.
    next->clear();
    const QList<qint64> ids = children->value(*id);
    for (qint64 child : ids)
        next->addItem(childNames->value(child), child);
    // A level without children still gets an entry, which the user can pick like any other.
    // Otherwise Finish could not be reached for a school with, say, no classes in a grade.
    if (ids.isEmpty())
        next->addItem(textById("ID_None"), 0);
    next->setCurrentIndex(-1);
}

// Called when the class list changes. A new campus, stage or grade also ends up here, because it
// refills the class list and leaves it unselected, which turns Finish off until a class is chosen
// again.
void BindInstallPlaceWidget::updateFinishBtnState()
{
    bool enabled = !m_stageList->currentText().isEmpty() && !m_gradeList->currentText().isEmpty()
            && !m_classList->currentText().isEmpty();
    // The campus list counts only when the school has campuses; otherwise it is hidden and empty
    // and would keep Finish off for good.
    if (m_hasCampus)
        enabled = enabled && !m_campusList->currentText().isEmpty();
    m_finishBtn->setEnabled(enabled);
}

// Switches to a place entered by hand when the typed name belongs to no known school or the search
// failed. The school id and the ids and names of all levels are dropped, so nothing of an earlier
// school goes into the record. The name comes from the search field and the type from the manual
// page.
void BindInstallPlaceWidget::setUnSearchedModel()
{
    m_selectedSchoolId = 0;
    m_campusId = 0;
    m_stageId = 0;
    m_gradeId = 0;
    m_classId = 0;
    m_campusName.clear();
    m_stageName.clear();
    m_gradeName.clear();
    m_className.clear();
    m_selectedSchoolName = m_searchEdit->text().trimmed();
    // With no type selected there is no item data, and the type becomes 0.
    m_schoolType = m_orgTypeList->itemData(m_orgTypeList->currentIndex()).toInt();
    // The same limit of two characters as in onSearchTextChanged: a shorter name hides the pages
    // and empties the manual fields.
    if (m_selectedSchoolName.size() >= 2) {
        m_pages->show();
        m_pages->setCurrentIndex(1);
        updateOrgTypeFinishState();
    } else {
        m_pages->hide();
        clearUnSerchedUi();
        m_finishBtn->setEnabled(false);
    }
    // Read last, since clearUnSerchedUi above may have reset these lists. After a school of the
    // server's, the manual lists are what the names must come from.
    m_gradeName = m_manualGradeList->currentText();
    m_className = m_manualClassList->currentText();
}

// Decides Finish for the manual page. Type 1 needs a type, a grade and a class; the other types
// need an address that is not blank. Type 0, nothing selected, is handled like an address.
void BindInstallPlaceWidget::updateOrgTypeFinishState()
{
    if (m_schoolType != 1) {
        m_finishBtn->setEnabled(!m_addressEdit->text().trimmed().isEmpty());
        return;
    }
    m_finishBtn->setEnabled(!m_orgTypeList->currentText().isEmpty()
                            && !m_manualGradeList->currentText().isEmpty()
                            && !m_manualClassList->currentText().isEmpty());
}

// Empties the manual page and hides its fields. Resetting the lists runs their handlers, which
// turn Finish off as the texts vanish.
void BindInstallPlaceWidget::clearUnSerchedUi()
{
    m_addressEdit->clear();
    m_manualGradeList->setCurrentIndex(-1);
    m_manualClassList->setCurrentIndex(-1);
    m_orgTypeList->setCurrentIndex(-1);
    // The hiding comes after the resets: setting the type list to -1 runs onOrgTypeChanged, which
    // shows the address field and the label.
    m_gradeClassRow->hide();
    m_addressEdit->hide();
    m_levelLabel->hide();
}

// Swaps the lower half of the manual page: a grade and a class for type 1, an address for the
// rest. Index -1 reads as type 0 and so shows the address.
void BindInstallPlaceWidget::onOrgTypeChanged(int index)
{
    m_schoolType = m_orgTypeList->itemData(index).toInt();
    if (m_schoolType != 1) {
        m_levelLabel->setText(textById("ID_BindInstallPlace_InstallAdress"));
        m_gradeClassRow->hide();
        m_addressEdit->show();
        m_levelLabel->show();
    } else {
        m_levelLabel->setText(textById("ID_ClassName"));
        m_gradeClassRow->show();
        m_addressEdit->hide();
        m_levelLabel->show();
    }
    // The fields that count have changed with the type, so Finish is decided again. An address
    // typed earlier counts at once when the user comes back to it.
    updateOrgTypeFinishState();
}

// The manual lists carry no server ids, so the row number is stored: the first row gives 0, no
// selection gives -1. For type 1 without a school id, buildInstallStation leaves these numbers out
// and sends the names alone.
void BindInstallPlaceWidget::onManualLevelChanged(QComboBox *list, int index)
{
    if (list == m_manualGradeList) {
        m_gradeId = index;
        m_gradeName = currentTextAt(list, index);
    } else {
        m_classId = index;
        m_className = currentTextAt(list, index);
    }
    m_finishBtn->setEnabled(!m_orgTypeList->currentText().isEmpty()
                            && !m_manualGradeList->currentText().isEmpty()
                            && !m_manualClassList->currentText().isEmpty());
}

// Reacts to each change of the field, whether typed or written by the program. Text that still
// stands for the selected school changes nothing; other text becomes the selected name and
// restarts the search delay.
void BindInstallPlaceWidget::onSearchTextChanged(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 2) {
        m_pages->hide();
        clearUnSerchedUi();
        m_finishBtn->setEnabled(false);
    }
    // Emptying the field after "East School" also gets here: the selected name becomes empty, and
    // when the timer fires onSearchTimeout hides the panel without a request.
    if (!fieldShowsName(trimmed, m_selectedSchoolName, m_searchEdit->maxLength())) {
        m_selectedSchoolName = trimmed;
        m_searchTimer->stop();
        m_searchTimer->start();
    }
}

// Coming back to a field that has text repeats the search, so the results open again. While the
// panel is showing nothing happens; updateSchoolListView relies on that when it returns the focus
// to the field.
void BindInstallPlaceWidget::onSearchFocusIn()
{
    qCInfo(lcAccount) << "foucusIn------------------";
    const QString trimmed = m_searchEdit->text().trimmed();
    if (m_resultPanel->isHidden() && !trimmed.isEmpty()) {
        m_selectedSchoolName = trimmed;
        m_searchTimer->stop();
        m_searchTimer->start();
    }
}

// Leaving the field ends the search and settles what the text stands for. If the focus went to the
// result list, the user is clicking a result, and hiding the panel now would take the list away
// before the click is handled.
void BindInstallPlaceWidget::onSearchFocusOut()
{
    if (m_resultPanel->hasFocus() || m_resultList->hasFocus())
        return;
    qCInfo(lcAccount) << "foucusOut------------------";
    m_resultPanel->hide();
    matchSchoolName();
}

void BindInstallPlaceWidget::onSearchTimeout()
{
    m_searchTimer->stop();
    if (!m_selectedSchoolName.isEmpty())
        getSchoolListWithName(m_selectedSchoolName);
    else
        m_resultPanel->hide();
}

// Stores the schools a search found and opens the result panel. The stored results also serve
// matchSchoolName, which looks the typed text up among them later.
void BindInstallPlaceWidget::onGetSchoolListResult(QJsonArray jsonDataArray, int networkError,
                                                   int errorNo, QString errorString)
{
    Q_UNUSED(errorString)
    m_searchResults.clear();
    if (networkError != 0 || errorNo != 1) {
        // A failed search must not block the user, so the typed name is at once treated as a place
        // entered by hand.
        m_resultPanel->hide();
        m_searched = false;
        setUnSearchedModel();
        return;
    }
    for (const QJsonValue &value : qAsConst(jsonDataArray)) {
        const QJsonObject school = value.toObject();
        m_searchResults.insert(idOf(school.value(QStringLiteral("schoolUid"))),
                               school.value(QStringLiteral("schoolName")).toString());
    }
    if (!m_searchResults.isEmpty()) {
        m_searched = true;
        updateSchoolListView();
    } else {
        // No school found only closes the panel here. The change to the manual page waits for
        // matchSchoolName, when the user leaves the field.
        m_resultPanel->hide();
        m_searched = false;
    }
}

// Rebuilds the result rows and opens the panel under the search field.
void BindInstallPlaceWidget::updateSchoolListView()
{
    m_resultList->clear();
    for (auto it = m_searchResults.cbegin(); it != m_searchResults.cend(); ++it) {
        auto *row = new QListWidgetItem(it.value(), m_resultList);
        row->setData(Qt::UserRole, it.key());
    }
    // Three results give a list 90 high in a panel of 115. Ten are capped at seven rows, 210 and
    // 235, and the scroll bar reaches the rest.
    const int rows = qMin(m_searchResults.size(), 7);
    m_resultList->setFixedHeight(rows * 30);
    const QPoint global = m_searchEdit->mapToGlobal(m_searchEdit->rect().bottomLeft());
    qCInfo(lcAccount) << "search results at" << global;
    // The field sits in infoWidget and the panel in the dialog, so the position goes through
    // global coordinates to get from one to the other.
    const QPoint local = mapFromGlobal(global);
    m_resultPanel->move(local.x() - 15, local.y() - 2);
    m_resultPanel->setFixedHeight(rows * 30 + 25);
    m_resultPanel->show();
    m_resultPanel->raise();
    // Keeps the user typing while the results are open. It has to follow show(): with the panel
    // still hidden, onSearchFocusIn would start the same search again, and its reply would lead
    // back here.
    m_searchEdit->setFocus();
}

// The school is chosen before its name is written into the field. In the other order
// onSearchTextChanged would take the name for new text and start a search for it.
void BindInstallPlaceWidget::onResultClicked(qint64 schoolId)
{
    chooseSchool(schoolId, m_searchResults.value(schoolId));
    m_resultPanel->hide();
    m_searchEdit->setText(m_selectedSchoolName);
}

// Settles the typed text against the last search results. The first school the text stands for is
// chosen as if it had been clicked, so "east school" picks "East School" and the field then shows
// the server's spelling. Without a match the text becomes a place entered by hand. An empty field
// changes nothing.
void BindInstallPlaceWidget::matchSchoolName()
{
    const QString trimmed = m_searchEdit->text().trimmed();
    if (trimmed.isEmpty())
        return;
    for (auto it = m_searchResults.cbegin(); it != m_searchResults.cend(); ++it) {
        if (fieldShowsName(trimmed, it.value(), m_searchEdit->maxLength())) {
            chooseSchool(it.key(), it.value());
            m_searchEdit->setText(m_selectedSchoolName);
            return;
        }
    }
    m_searched = false;
    setUnSearchedModel();
}

// A press on the dialog while the results are open closes them and settles the text, as leaving
// the field does.
void BindInstallPlaceWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_resultPanel->isVisible()) {
        m_resultPanel->hide();
        matchSchoolName();
    }
    event->accept();
}

// Builds the readable place and its JSON from the current fields. Both bindPlaceInfo and
// onCloseClicked call it, and it overwrites m_installStation, m_installStationJson and, for a
// school, m_schoolType. Values loaded from the server must therefore be compared through the
// m_loaded members.
void BindInstallPlaceWidget::buildInstallStation()
{
    m_installStation.clear();
    m_installStationJson.clear();
    // Ids go out as JSON numbers with every digit.
    QVariantMap levels;
    if (!m_searched && m_schoolType != 1) {
        // An organisation entered by hand: its address, and every level as
        // the record holds it.
        m_installStation = m_addressEdit->text().trimmed();
        levels.insert(QStringLiteral("area_name"), m_campusName);
        levels.insert(QStringLiteral("area_id"), m_campusId);
        levels.insert(QStringLiteral("stage_name"), m_stageName);
        levels.insert(QStringLiteral("stage_id"), m_stageId);
        levels.insert(QStringLiteral("grade_name"), m_gradeName);
        levels.insert(QStringLiteral("grade_id"), m_gradeId);
        levels.insert(QStringLiteral("class_name"), m_className);
        levels.insert(QStringLiteral("class_id"), m_classId);
        m_installStationJson = JsonText::text(levels, JsonText::Layout::Indented);
    } else {
        // Reached for type 1, and also for any type when the last search found schools; the record
        // is then one of a school.
        m_schoolType = 1;
        // The names are joined without separators: "East", "Primary", "Grade 3" and "Class 2"
        // become "EastPrimaryGrade 3Class 2". A level without a name adds nothing.
        m_installStation = m_campusName + m_stageName + m_gradeName + m_className;
        levels.insert(QStringLiteral("area_name"), m_campusName);
        levels.insert(QStringLiteral("stage_name"), m_stageName);
        levels.insert(QStringLiteral("grade_name"), m_gradeName);
        levels.insert(QStringLiteral("class_name"), m_className);
        // Without a school id the level ids name nothing on the server, so the record carries the
        // names alone.
        if (m_selectedSchoolId != 0) {
            levels.insert(QStringLiteral("area_id"), m_campusId);
            levels.insert(QStringLiteral("stage_id"), m_stageId);
            levels.insert(QStringLiteral("grade_id"), m_gradeId);
            levels.insert(QStringLiteral("class_id"), m_classId);
        }
        m_installStationJson = JsonText::text(levels);
    }
    qCInfo(lcAccount).noquote() << "installStation:" << m_installStation;
    qCInfo(lcAccount).noquote() << "installStationJson:" << m_installStationJson;
}

// Sends the registration. The record is built first, because the parameters below and a later
// savePlaceInfo both take their values from it.
void BindInstallPlaceWidget::bindPlaceInfo()
{
    buildInstallStation();
    const quint64 uid = OrvEngine::CoreEngine::instance()->currentUid();
    const QString uniqueCode = OrvUtils::getMachineUniqueFlag();
    QVariantMap params;
    // Is "0" for a place entered by hand, where the school name alone says what it is.
    params.insert(QStringLiteral("SID"), QString::number(m_selectedSchoolId));
    params.insert(QStringLiteral("uniqueCode"), uniqueCode);
    params.insert(QStringLiteral("schoolType"), QString::number(m_schoolType));
    // Identifies the sender: the user id when someone is signed in, and the machine's code when
    // the uid is 0.
    params.insert(QStringLiteral("distinctId"), uid != 0 ? QString::number(uid) : uniqueCode);
    params.insert(QStringLiteral("schoolName"), m_selectedSchoolName);
    params.insert(QStringLiteral("installStation"), m_installStation);
    params.insert(QStringLiteral("installStationJson"), m_installStationJson);
    // No AwaitedReply is passed, so a change made in the dialog meanwhile does not cause the
    // answer to be dropped.
    postRequest(
            QStringLiteral("/mix/app/register"), params,
            [this](const QJsonValue &, int networkError, int errorNo, const QString &errorString) {
                onSetPlaceInfo(networkError, errorNo, errorString);
            });
}

// Ends a registration. Success closes the dialog. Any failure shows the error text and leaves the
// dialog open with its fields, so the user can press Finish again. A refusal by the server is not
// saved locally.
void BindInstallPlaceWidget::onSetPlaceInfo(int networkError, int errorNo, QString errorString)
{
    // A registration that never reached the server is kept on this machine.
    if (networkError != 0)
        savePlaceInfo();
    // The reply starts out as error number 1; only the server saying so
    // without a network error is a success.
    if (networkError == 0 && errorNo == 1) {
        // Comes before accept(), which ends the dialog and, with WA_DeleteOnClose, leads to its
        // deletion.
        OrvUtils::updateRegistedInstallInfo();
        accept();
        return;
    }
    qCInfo(lcAccount).noquote() << "error:" << errorString;
    ThemeMessageBox<1>::information(this, QString(), errorString, OrvMessageBox::Ok,
                                    OrvMessageBox::NoButton);
}

// Writes the record to an INI file named placeInfo in the application's data folder. The station
// values are those of the last buildInstallStation call, which bindPlaceInfo makes before it
// sends.
void BindInstallPlaceWidget::savePlaceInfo()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The folder may not exist yet on a machine where nothing has been stored.
    QDir().mkpath(folder);
    QSettings record(QStringLiteral("%1/placeInfo").arg(folder), QSettings::IniFormat);
    record.setValue(QStringLiteral("_type"), m_schoolType);
    record.setValue(QStringLiteral("_selectedSchoolId"), m_selectedSchoolId);
    record.setValue(QStringLiteral("_selectedSchoolName"), m_selectedSchoolName);
    record.setValue(QStringLiteral("_installStation"), m_installStation);
    record.setValue(QStringLiteral("_installStationJSon"), m_installStationJson);
    // Writes the file now and does not leave it to a later moment.
    record.sync();
}

bool BindInstallPlaceWidget::hasBinded()
{
    return false;
}

// Closes at once when nothing has changed, and otherwise asks first. With an m_initType of 0 it
// always asks.
void BindInstallPlaceWidget::onCloseClicked()
{
    if (m_initType != 0) {
        // The current fields have to be turned into a station text before they can be compared
        // with the loaded one. The texts match when the same levels are selected.
        buildInstallStation();
        // An empty school name is never taken as unchanged: with no registration loaded, both
        // sides would be empty and equal, and the dialog would close without asking.
        if (m_loadedSchoolId == m_selectedSchoolId && m_loadedSchoolName == m_selectedSchoolName
            && m_loadedSchoolType == m_schoolType && m_loadedInstallStation == m_installStation
            && !m_selectedSchoolName.isEmpty()) {
            reject();
            return;
        }
    }
    const OrvMessageBox::StandardButton answer = ThemeMessageBox<1>::information(
            this, textById("ID_Notify_hint"), textById("ID_BindInstallPlace_AreYouSureExit"),
            OrvMessageBox::Ok | OrvMessageBox::Cancel, OrvMessageBox::Ok);
    if (answer == OrvMessageBox::Ok)
        reject();
}
