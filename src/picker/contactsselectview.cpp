/*
 * Builds the contacts picker's widgets in code and passes events and results between them and
 * whatever is connected to its signals. The constructor builds the two columns, the bottom bar and
 * the search popup; the trees have no rows until a model is set on each. Typing, row clicks and
 * checks leave as signals, and the answers come back through adjustPopupWidgetHeight,
 * onItemCountChanged and onUpdateSelectedInfo, which set the popup, the page shown, the count
 * label and the OK button. Whether the picker is empty is read from the page index of the content
 * stack: 0 is the tree, 1 the blank page.
 */
#include "picker/contactsselectview.h"

#include "picker/contactstreeview.h"
#include "picker/searchblankwidget.h"
#include "picker/selectdialogdesttreeitem.h"
#include "picker/selectdialogsrctreeitem.h"
#include "picker/ydocpermissiontext.h"

#include "contacts/contactstreeitem.h"
#include "hub/textbyid.h"

#include "abstractitemviewtooltiper.h"
#include "globalstyle.h"
#include "orvmenuex.h"
#include "orvsearchlineedit.h"
#include "svglabel.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

// One string, as the client's style sheets have it.
// clang-format off
const char DescLabelStyle[] = "QLabel{border:none; color:#1C1F25; font-size:13px;font-weight:400;padding-left:0px;}";
// clang-format on

// What the three trees of the picker share.
void setUpTree(ContactsTreeView *tree, AbstractItemViewTooltiper *tooltiper)
{
    tree->header()->hide();
    // By default Qt toggles a parent row on a double click; with that off, opening and closing a
    // group is left to the tree class and to those who handle its clicks.
    tree->setExpandsOnDoubleClick(false);
    tree->setAttribute(Qt::WA_MacShowFocusRect, false);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    tree->setRootIsDecorated(false);
    // Without tracking, move events would arrive only while a mouse button is held, and hover
    // feedback needs them all the time.
    tree->setMouseTracking(true);
    tree->viewport()->setAttribute(Qt::WA_Hover);
    // An item view receives its mouse events on the viewport, so a filter on the tree itself would
    // miss them.
    tree->viewport()->installEventFilter(tooltiper);
}

// The search popup over the contacts tree. Its style sheet's white ground
// covers all of it, which it says: the window's paint then leaves out the
// tree rows it hides instead of painting them only to paint over them.
class SearchPopup : public QWidget
{
public:
    explicit SearchPopup(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_StyledBackground);
        // This is a promise that each paint fills the whole area. Qt erases nothing beforehand, so
        // a see-through background here would leave stale pixels on screen.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The ground Qt paints for a styled widget that does not paint all
        // of itself.
        QPainter painter(this);
        // Only the part Qt asked for is drawn again, even though the primitive covers the whole
        // widget.
        painter.setClipRegion(event->region());
        QStyleOption option;
        option.initFrom(this);
        // The widget is passed along so that a style sheet rule for its object name is found.
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
};

} // namespace

// The order of the steps matters in one place: m_searchBlank has to exist before buildSearchPopup,
// which puts it into the popup's layout. The popup itself is in no layout of the picker, so it
// takes no room there and is placed by hand.
ContactsSelectView::ContactsSelectView(SelectWidgetModel mode, QWidget *parent, bool adaptiveLayout)
    : ViewBase(parent)
    , m_mode(mode)
    , m_adaptiveLayout(adaptiveLayout)
{
    setAttribute(Qt::WA_StyledBackground);
    m_selectedDescText = textById("ID_ContactsSelect_SelectedFriends");
    m_noSearchResultsText = textById("ID_ContactsSelect_NoGroupMemberSearchResults");

    auto *content = new QVBoxLayout(this);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(0);
    columns->setContentsMargins(0, 8, 0, 8);
    // Stretch 3 and 2 split a width of 500 into 300 and 200, as far as the columns' minimum widths
    // allow. With 0 for both, the size hints and size policies decide.
    columns->addWidget(buildLeftColumn(), adaptiveLayout ? 3 : 0);
    columns->addWidget(buildRightColumn(), adaptiveLayout ? 2 : 0);
    content->addLayout(columns);
    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("IM_SpliteLine"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    content->addWidget(line);
    content->addWidget(buildBottomBar());

    m_searchBlank = SearchBlankWidget::createInstance(this);
    m_searchBlank->setFixedHeight(50);
    m_searchBlank->hideWidget();
    buildSearchPopup();

    QFile sheet(QStringLiteral(":/im/qss/ChatList/ContactsSelectWidget.qss"));
    // A sheet that cannot be opened is passed over and the picker comes up without it. Its
    // selectors can match on the object names given in the build methods, so renaming one there
    // can lose its styling.
    if (sheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));

    completeUIInitialized();
}

ContactsSelectView::~ContactsSelectView() = default;

// Stacks the search box over a two-page stack. The tree page must be added first and the blank
// page second, because isEmpty and onItemCountChanged use the bare indexes 0 and 1.
QWidget *ContactsSelectView::buildLeftColumn()
{
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("leftWidget"));
    auto *layout = new QVBoxLayout(left);
    layout->setSpacing(0);
    layout->setContentsMargins(14, 0, 0, 0);

    auto *searchRow = new QHBoxLayout;
    searchRow->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    searchRow->setSpacing(0);
    searchRow->setContentsMargins(6, 0, 20, 10);
    m_searchEdit = new OrvSearchLineEdit(left);
    m_searchEdit->setFixedHeight(28);
    m_searchEdit->setPlaceholderIcon(QStringLiteral(":/common/images/common/search.svg"),
                                     QSize(19, 18));
    m_searchEdit->setPlaceholderText(textById("ID_Search"));
    // The box takes the focus on a click but not through the Tab key.
    m_searchEdit->setFocusPolicy(Qt::ClickFocus);
    m_searchEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Longer pasted text is cut to 50 characters.
    m_searchEdit->setMaxLength(50);
    // textChanged also fires when code changes the text, not only on typing. The receiver is
    // expected to answer with the height of the results, through adjustPopupWidgetHeight.
    connect(m_searchEdit, &QLineEdit::textChanged, this, &ContactsSelectView::searchTextChanged);
    searchRow->addWidget(m_searchEdit);
    layout->addLayout(searchRow);

    m_contentStack = new QStackedWidget(left);
    auto *treePage = new QWidget(m_contentStack);
    auto *treeLayout = new QVBoxLayout(treePage);
    treeLayout->setSpacing(0);
    treeLayout->setContentsMargins(0, 0, 0, 0);

    // The row belongs to the tree page, so while the blank page is up it does not count as
    // visible, even when select-all is allowed.
    m_allMembersRow = new QWidget(treePage);
    m_allMembersRow->setFixedHeight(40);
    auto *allLayout = new QHBoxLayout(m_allMembersRow);
    allLayout->setAlignment(Qt::AlignVCenter);
    allLayout->setSpacing(0);
    allLayout->setContentsMargins(0, 5, 14, 5);
    auto *allIcon = new QLabel(m_allMembersRow);
    allIcon->setFixedSize(30, 30);
    allIcon->setStyleSheet(
            QStringLiteral("QLabel{image: url(:/common/images/common/icon_select_all.svg);}"));
    allLayout->addWidget(allIcon);
    allLayout->addSpacing(13);
    auto *allLabel = new QLabel(textById("ID_allmembers"), m_allMembersRow);
    allLabel->setObjectName(QStringLiteral("allMembersLabel"));
    allLayout->addWidget(allLabel);
    allLayout->addStretch();
    m_selectAllCheckBox = new QCheckBox(m_allMembersRow);
    m_selectAllCheckBox->setObjectName(QStringLiteral("selectAllCheckBox"));
    allLayout->addWidget(m_selectAllCheckBox);
    // Uses clicked and not toggled: clicked fires for the user's action but not for setChecked. So
    // setCheckedSelectAll and onUpdateSelectedInfo can change the box without sending selectAll
    // back out.
    connect(m_selectAllCheckBox, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_allMembersRow->isVisibleTo(this))
            emit selectAll(checked);
    });
    m_allMembersRow->hide();
    treeLayout->addWidget(m_allMembersRow);

    const bool expandByDefault = m_mode == LessonRoleClassesModel || m_mode == SingleUsersModel
            || m_mode == SingleUsersAndSchoolModel;
    m_commonTree = new ContactsTreeView(this, true, true, expandByDefault, true);
    m_commonTree->setObjectName(QStringLiteral("commonTreeView"));
    // Each tree has a tooltiper of its own, shared by the event filter on its viewport and by its
    // delegate.
    auto *tooltiper = new AbstractItemViewTooltiper(m_commonTree, this);
    setUpTree(m_commonTree, tooltiper);
    // Rows of every depth start at the same left edge, so any visible step between levels has to
    // come from the delegate.
    m_commonTree->setIndentation(0);
    auto *delegate = new SelectDialogSrcTreeItem(m_mode, 0, tooltiper, this);
    if (m_adaptiveLayout)
        delegate->setElideMode(Qt::ElideMiddle);
    m_commonTree->setItemDelegate(delegate);
    // A check reported by the delegate and a click on a row are two separate paths: checkItem
    // carries the model it belongs to, clickTreeItem the mouse event. The chosen list and the
    // search tree connect only the first.
    connect(delegate, &SelectDialogSrcTreeItem::checkItem, this, &ContactsSelectView::checkItem);
    connect(m_commonTree, &ContactsTreeView::clickItem, this, &ContactsSelectView::clickTreeItem);
    treeLayout->addWidget(m_commonTree);
    m_contentStack->addWidget(treePage);

    auto *blank = new QWidget(m_contentStack);
    blank->setObjectName(QStringLiteral("blankWidget"));
    blank->setAttribute(Qt::WA_StyledBackground);
    auto *blankLayout = new QVBoxLayout(blank);
    blankLayout->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    blankLayout->setSpacing(20);
    // The uneven margins move the centred content off the middle: 85 at the bottom lifts it by
    // about 42 pixels, and 18 on the right shifts it 9 to the left.
    blankLayout->setContentsMargins(0, 0, 18, 85);
    auto *imageRow = new QHBoxLayout;
    imageRow->setSpacing(0);
    imageRow->setContentsMargins(0, 0, 0, 0);
    imageRow->addStretch();
    auto *image = new QLabel(blank);
    image->setObjectName(QStringLiteral("blankImageLabel"));
    image->setFixedSize(101, 38);
    imageRow->addWidget(image);
    imageRow->addStretch();
    blankLayout->addLayout(imageRow);
    m_noneContactsLabel = new QLabel(textById("ID_ContactsSelect_DonotHaveFriendsAndClass"), blank);
    m_noneContactsLabel->setObjectName(QStringLiteral("noneContactsLabel"));
    m_noneContactsLabel->setAlignment(Qt::AlignCenter);
    blankLayout->addWidget(m_noneContactsLabel);
    m_contentStack->addWidget(blank);

    layout->addWidget(m_contentStack);
    return left;
}

// Puts the count label over the list of chosen contacts. The label's link exists only in
// DocCollaboratorModel, where onUpdateSelectedInfo writes it into the text, so showPermissionMenu
// is not reached from here in other modes.
QWidget *ContactsSelectView::buildRightColumn()
{
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("rightWidget"));
    auto *layout = new QVBoxLayout(right);
    layout->setSpacing(0);
    layout->setContentsMargins(14, 0, 20, 0);

    auto *labelRow = new QHBoxLayout;
    labelRow->setAlignment(Qt::AlignLeft);
    labelRow->setSpacing(0);
    labelRow->setContentsMargins(6, 6, 0, 0);
    m_selectDescLabel = new SvgLabel(right);
    m_selectDescLabel->setObjectName(QStringLiteral("selectDescLabel"));
    m_selectDescLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_selectDescLabel->setFixedHeight(34);
    // Rich text applies in all modes, so a description text with "<" or "&" in it is read as
    // markup.
    m_selectDescLabel->setTextFormat(Qt::RichText);
    m_selectDescLabel->setStyleSheet(QString::fromLatin1(DescLabelStyle));
    // Qt gives a label with a link a context menu of its own; this turns it off.
    m_selectDescLabel->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_selectDescLabel, &QLabel::linkActivated, this,
            &ContactsSelectView::showPermissionMenu);
    labelRow->addWidget(m_selectDescLabel);
    layout->addLayout(labelRow);

    m_selectedTree = new ContactsTreeView(this, false, false, false, false);
    m_selectedTree->setObjectName(QStringLiteral("selectedTreeView"));
    auto *tooltiper = new AbstractItemViewTooltiper(m_selectedTree, this);
    setUpTree(m_selectedTree, tooltiper);
    auto *delegate = new SelectDialogDestTreeItem(m_mode, tooltiper, this);
    if (m_adaptiveLayout)
        delegate->setElideMode(Qt::ElideMiddle);
    m_selectedTree->setItemDelegate(delegate);
    m_selectedTree->setIsAutoExpandAll(true);
    connect(delegate, &SelectDialogDestTreeItem::checkItem, this, &ContactsSelectView::checkItem);
    // The same signal goes out from onItemCountChanged and from the permission slots, so one
    // receiver can refresh the count for all of these causes.
    connect(m_selectedTree, &ContactsTreeView::itemsLayoutChanged, this,
            &ContactsSelectView::itemsLayoutChanged);
    layout->addWidget(m_selectedTree);
    return right;
}

QWidget *ContactsSelectView::buildBottomBar()
{
    auto *bar = new QWidget(this);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(bar);
    layout->setSpacing(8);
    layout->setContentsMargins(21, 12, 24, 12);

    auto *sendBox = new QWidget(bar);
    auto *sendLayout = new QVBoxLayout(sendBox);
    sendLayout->setContentsMargins(0, 0, 0, 0);
    sendLayout->setSpacing(0);
    m_sendToEachOtherBox = new QCheckBox(textById("ID_ContactsSelect_SendToEachOther"), sendBox);
    GlobalStyle::applyCurrentStyle(m_sendToEachOtherBox, QStringLiteral("QCheckBox_Normal"));
    GlobalStyle::applyCurrentFontSize(m_sendToEachOtherBox, 13, QFont::Normal);
    // The sheet is read back and added to, not replaced, so whatever the two calls above put there
    // is kept. The colour rule stands last and so wins over an equal one before it.
    m_sendToEachOtherBox->setStyleSheet(m_sendToEachOtherBox->styleSheet()
                                        + QStringLiteral("QCheckBox{color:#666666;}"));
    m_sendToEachOtherBox->setChecked(true);
    sendLayout->addWidget(m_sendToEachOtherBox);
    // Only the wrapper is hidden; the check box inside keeps its checked state in the other modes.
    sendBox->setVisible(m_mode == DocCollaboratorModel);
    layout->addWidget(sendBox);
    layout->addStretch();

    auto *cancel = new QPushButton(textById("ID_Cancel"), bar);
    cancel->setObjectName(QStringLiteral("cancelBtn"));
    GlobalStyle::applyCurrentFontSize(cancel, 14, QFont::Normal);
    cancel->setMinimumSize(88, 32);
    GlobalStyle::applyPushButtonAutoCalcSize(cancel);
    connect(cancel, &QPushButton::clicked, this, &ContactsSelectView::cancelBtnClicked);
    layout->addWidget(cancel);

    m_okBtn = new QPushButton(textById("ID_OK"), bar);
    m_okBtn->setObjectName(QStringLiteral("okBtn"));
    GlobalStyle::applyCurrentFontSize(m_okBtn, 14, QFont::Normal);
    m_okBtn->setMinimumSize(88, 32);
    GlobalStyle::applyPushButtonAutoCalcSize(m_okBtn);
    // OK stays disabled until onUpdateSelectedInfo first runs with a count that allows it.
    m_okBtn->setEnabled(false);
    connect(m_okBtn, &QPushButton::clicked, this, &ContactsSelectView::okBtnClicked);
    layout->addWidget(m_okBtn);
    return bar;
}

// The popup is a plain child widget over the picker, not a window. It starts hidden, and
// adjustPopupWidgetHeight decides when it is shown.
void ContactsSelectView::buildSearchPopup()
{
    // The parent is the picker and not the content stack: as a child of the stack's page it would
    // vanish with that page.
    m_searchPopup = new SearchPopup(this);
    m_searchPopup->setObjectName(QStringLiteral("searchPopupWidget"));
    m_searchPopup->hide();
    auto *outer = new QHBoxLayout(m_searchPopup);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QVBoxLayout;
    inner->setAlignment(Qt::AlignTop);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_searchBlank);

    m_searchTree = new ContactsTreeView(this, false, false, false, false);
    m_searchTree->setObjectName(QStringLiteral("searchTreeView"));
    auto *tooltiper = new AbstractItemViewTooltiper(m_searchTree, this);
    setUpTree(m_searchTree, tooltiper);
    m_searchTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The user cannot fold a group here, so matches inside one stay in view; expanding from code
    // still works.
    m_searchTree->setItemsExpandable(false);
    m_searchTree->setIsAutoExpandAll(true);
    auto *delegate = new SelectDialogSrcTreeItem(m_mode, 1, tooltiper, this);
    m_searchTree->setItemDelegate(delegate);
    connect(delegate, &SelectDialogSrcTreeItem::checkItem, this, &ContactsSelectView::checkItem);
    m_searchTree->expandAll();
    inner->addWidget(m_searchTree);
    outer->addLayout(inner);
}

bool ContactsSelectView::isEmpty() const
{
    return m_contentStack->currentIndex() == 1;
}

bool ContactsSelectView::isSelectedAll() const
{
    return m_selectAllCheckBox && m_selectAllCheckBox->isChecked();
}

// The box starts checked and its visibility is not looked at, so in modes that hide it this
// returns true.
bool ContactsSelectView::isAutoSend() const
{
    return m_sendToEachOtherBox && m_sendToEachOtherBox->isChecked();
}

void ContactsSelectView::setSelectedDescText(const QString &text)
{
    m_selectedDescText = text;
}

void ContactsSelectView::setNoneContactsLabelText(const QString &text)
{
    m_noneContactsLabel->setText(text);
}

void ContactsSelectView::setNoSearchResultsText(const QString &text)
{
    m_noSearchResultsText = text;
}

// Only sets a flag. The button itself changes at the next onUpdateSelectedInfo, so a call after
// the last count has no visible effect until another one arrives.
void ContactsSelectView::enabledOkBtnSelectNone()
{
    m_okEnabledWithNone = true;
}

void ContactsSelectView::setSeachLineEditPlaceholderText(const QString &text)
{
    m_searchEdit->setPlaceholderText(text);
}

// As with any Qt view, the model is not owned by the tree and must be kept alive by the caller.
// The same holds for the two setters below.
void ContactsSelectView::setCommonTreeViewModel(QAbstractItemModel *model)
{
    m_commonTree->setModel(model);
}

void ContactsSelectView::setSelectedTreeViewModel(QAbstractItemModel *model)
{
    m_selectedTree->setModel(model);
}

void ContactsSelectView::setSearchTreeViewModel(QAbstractItemModel *model)
{
    m_searchTree->setModel(model);
}

void ContactsSelectView::setAllowSelectAll(bool allow)
{
    m_allMembersRow->setVisible(allow);
}

void ContactsSelectView::setCheckedSelectAll(bool checked)
{
    m_selectAllCheckBox->setChecked(checked);
}

// The height serves only as a threshold and is not used for sizing, since the popup always covers
// the whole stack. With "ann" typed, a height of 0 shows the banner; with no text, 0 hides the
// popup. From 33 up the popup is shown without the banner, and the search text is not looked at.
void ContactsSelectView::adjustPopupWidgetHeight(int height)
{
    if (height < ShownPopupHeight) {
        if (!m_searchEdit->text().isEmpty()) {
            m_searchBlank->showWidget(m_noSearchResultsText);
            // Placed before each showing, because resizeEvent does not move the popup while the
            // search box is empty and its old geometry may be out of date.
            placeSearchPopup();
            m_searchPopup->raise();
            m_searchPopup->show();
        } else {
            m_searchPopup->lower();
            m_searchPopup->hide();
            m_searchBlank->hideWidget();
        }
        return;
    }
    m_searchBlank->hideWidget();
    update();
    placeSearchPopup();
    m_searchPopup->raise();
    m_searchPopup->show();
}

void ContactsSelectView::placeSearchPopup()
{
    m_searchPopup->resize(m_contentStack->size());
    // The stack's own position is relative to the left column, while the popup's is relative to
    // the picker, hence the mapping. With the margins set here, the stack lies at (14, 38) in the
    // column and the column at (0, 8), which puts the popup at (14, 46).
    m_searchPopup->move(m_contentStack->mapTo(this, QPoint(0, 0)));
}

void ContactsSelectView::resizeEvent(QResizeEvent *event)
{
    ViewBase::resizeEvent(event);
    // Qt has laid out the children by the time this handler runs, so the stack already has its new
    // size. A hidden popup can wait, as it is placed again when shown.
    if (!m_searchEdit->text().isEmpty())
        placeSearchPopup();
}

void ContactsSelectView::updateScrollBarValue(QTreeView *tree)
{
    if (!tree)
        return;
    // Read now, while the old position still holds; the queued call below runs after the current
    // update has returned to the event loop.
    const int value = tree->verticalScrollBar()->value();
    const QPointer<QTreeView> guard(tree);
    // Two lifetimes are covered: the call is dropped if the picker is destroyed first, and the
    // guard is null if the tree is. setValue keeps to the range valid at that moment, so a saved
    // 400 in a list that now scrolls to 250 ends at 250.
    QMetaObject::invokeMethod(
            this,
            [guard, value] {
                if (guard)
                    guard->verticalScrollBar()->setValue(value);
            },
            Qt::QueuedConnection);
}

void ContactsSelectView::onItemCountChanged(bool isEmpty)
{
    if (m_contentStack) {
        const int page = isEmpty ? 1 : 0;
        // Compared before the page is switched, so the signal goes out only on a real change. The
        // stack starts on page 0, so a first call with false emits nothing.
        const bool changed = m_contentStack->currentIndex() != page;
        m_contentStack->setCurrentIndex(page);
        if (changed)
            emit emptyChagned(page == 1);
    }
    // Sent even when the page stays the same, since the number of rows can change without the list
    // becoming empty.
    if (m_selectDescLabel)
        emit itemsLayoutChanged();
}

void ContactsSelectView::onUpdateSelectedInfo(int selectedCount, int uncheckedCount,
                                              int defaultPermision)
{
    // With "Chosen: %1" and 3 contacts this gives "Chosen: 3".
    const QString selected = m_selectedDescText.arg(selectedCount);
    if (m_mode != DocCollaboratorModel) {
        m_selectDescLabel->setText(selected);
    } else {
        // The three texts go into one arg call, which fills all markers in a single pass, so a
        // "%2" inside one of them is not replaced in turn. The "100%;" is left alone because no
        // digit follows the sign. The href is not a real address; it only makes the label emit
        // linkActivated.
        m_selectDescLabel->setText(
                QStringLiteral("<p style='line-height:100%;vertical-align: middle;'>"
                               "%1,&nbsp;%2&nbsp;<a style='color:#009265 ;text-decoration:none;' "
                               "href='orv'>%3&nbsp;<img "
                               "src=':/common/images/common/ydoc_menu_arrow.svg' width='10' "
                               "height='6'/></a></p>")
                        .arg(selected, textById("ID_ContactsSelect_Default"),
                             ydocPermissionText(defaultPermision)));
    }
    // With the flag set, a count of 0 is enough; otherwise at least one contact must be chosen.
    m_okBtn->setEnabled(m_okEnabledWithNone ? selectedCount >= 0 : selectedCount > 0);
    // The box is only ever cleared here, never set: an uncheckedCount of 0 leaves it as it is.
    // Clearing it does not uncheck any contacts, because setChecked does not fire clicked.
    if (m_allMembersRow && m_allMembersRow->isVisibleTo(this) && uncheckedCount >= 1)
        m_selectAllCheckBox->setChecked(false);
}

void ContactsSelectView::showPermissionMenu()
{
    const QString check = QStringLiteral(":/common/images/common/ydoc_menu_check.svg");
    const int permission = ContactsTreeItem::defaultPermission();
    auto *menu = new OrvMenuEx(false, nullptr);
    // The entry for the current permission gets the check icon, the other an empty path. The slots
    // are named by string and looked up at run time, so renaming one still compiles but leaves its
    // entry without effect.
    menu->addActionWithSvgIcon(permission == 0 ? check : QString(), ydocPermissionText(0), this,
                               SLOT(onMenuYdocEdit()), Qt::RightToLeft, QKeySequence());
    menu->addActionWithSvgIcon(permission == 1 ? check : QString(), ydocPermissionText(1), this,
                               SLOT(onMenuYdocRead()), Qt::RightToLeft, QKeySequence());
    // The menu has not been shown yet, and its width is needed for the placement below.
    menu->adjustSize();
    QPoint at = m_selectDescLabel->mapToGlobal(m_selectDescLabel->geometry().topRight());
    // Moves the menu left so that its right edge ends about 15 pixels right of the starting point:
    // a menu 120 wide shifts x by 15 - 120 = -105. Below, the label's height of 34 gives a step
    // down of 34 - 13 = 21.
    at.rx() += 15 - menu->width();
    at.ry() += m_selectDescLabel->height() - 13;
    menu->exec(at);
    // Nothing else owns the menu.
    menu->deleteLater();
}

// The default permission is kept by ContactsTreeItem without an instance, so it is not tied to
// this picker. The label is not touched here; its text changes when the receiver of the signal
// answers with onUpdateSelectedInfo.
void ContactsSelectView::onMenuYdocEdit()
{
    ContactsTreeItem::setDefaultPermission(0);
    emit itemsLayoutChanged();
}

// Works like onMenuYdocEdit with the value 1, the same number showPermissionMenu compares for the
// check icon and the entry's text.
void ContactsSelectView::onMenuYdocRead()
{
    ContactsTreeItem::setDefaultPermission(1);
    emit itemsLayoutChanged();
}
