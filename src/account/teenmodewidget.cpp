/*
 * Runs the whole teen-mode flow in one fixed-size widget: four one-digit boxes take a password,
 * then a page of four checkboxes sets the restrictions. m_state picks the flow, and m_setUpStep
 * and m_changeStep count the steps inside setting up and changing the password. A button handler
 * stores what was typed, starts the spinner and posts a request; the reply slot stops the spinner
 * through evaluateReply() and moves on only if the server agreed. The local settings change only
 * after such a reply. The surrounding frame is driven by the signals setTitle and closeWidget, the
 * latter carrying the reason for closing.
 */
#include "account/teenmodewidget.h"

#include "account/accountlogging_p.h"
#include "hub/loadingspinner_p.h"
#include "hub/textbyid.h"
#include "hub/thememessagebox.h"
#include "jsonvalues/jsonnumbers_p.h"

#include "coreengine.h"
#include "globalstyle.h"
#include "orvcustomnormaldialog.h"
#include "orvhttpmanager.h"
#include "orvplaintextlabel.h"
#include "orvsettings.h"
#include "orvutilsmessagebox.h"
#include "orvwordwrapcheckbox.h"
#include "simplemessagepopup.h"
#include "waitingspinnerwidget.h"
#include "webproxyerror.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Where a user who forgot the teen-mode password writes to have it reset.
const QString kSupportAddress = QStringLiteral("youth-support@veltra.example");

// 300000 ms is five minutes. Running out takes away only the spinner; the request itself goes on.
constexpr int kLoadingTimeoutMs = 300000;

// clang-format off
const QString kRequestSetPasswordLog = QStringLiteral("TeenModeWidget::onNextStepBtnClicked, InitTeenMode, request Set TeenMode Password");
// clang-format on

OrvSettings *settings()
{
    return OrvSettings::instance(QString());
}

// The index is the restriction's number, 0 to 3. The same number is cast to TeenModeConfig for the
// local settings and picks the entry in kRestrictionKeys and m_configBoxes, so a new or moved
// entry has to change in all of these together.
const char *const kRestrictionTexts[4] = {
    "ID_TeenMode_NotSupportedCreateClass",
    "ID_TeenMode_NotSupportedCreatePublicClass",
    "ID_TeenMode_NotSupportedAddFriends",
    "ID_TeenMode_NotSupportedOpenBrowserInClassroom",
};
// The names the server knows the restrictions by, in the order of kRestrictionTexts: index 2 is
// the friends text there and setAddFriend here.
const char *const kRestrictionKeys[4] = {
    "setCreateClass",
    "setOpenCourse",
    "setAddFriend",
    "setRoomBrowser",
};

} // namespace

// The state passed in is only a wish: initUI() settles the real one from the local settings.
TeenModeWidget::TeenModeWidget(QWidget *parent, TeenModeState state)
    : QWidget(parent)
    , m_state(state)
{
    QFile style(QStringLiteral(":/im/qss/settings/TeenModeWidget.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
    // The widget frees itself when it is closed, so it must live on the heap, and a reply can
    // arrive after it is gone; post() guards against that.
    setAttribute(Qt::WA_DeleteOnClose);
    initUI();
    // The size for the password page. showSettingsPage() sets another one when the checkboxes come
    // up.
    setFixedSize(400, 177);
}

TeenModeWidget::~TeenModeWidget()
{
    m_oldPassword.clear();
    m_password.clear();
    m_confirmation.clear();
}

// The state has to be settled before the pages are built, because both page builders read m_state
// to choose which buttons to hide, what the buttons say and which boxes start checked.
void TeenModeWidget::initUI()
{
    m_titleLabel = new OrvPlainTextLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    // 360 is the widget's width of 400 less the left and right margins of 20 each, set at the end
    // of this method.
    m_titleLabel->setFixedWidth(360);

    if (settings()->isEnabledTeenModeConfig(TeenModeConfigEnabled)) {
        // With teen mode on, a request to verify is kept and any other state becomes
        // ConfigTeenMode, which starts by asking for the password. With teen mode off, the state
        // is InitTeenMode whatever the caller asked for, even VerifyTeenMode, since there is no
        // password to check yet.
        m_state = m_state == VerifyTeenMode ? VerifyTeenMode : ConfigTeenMode;
        showHint("ID_TeenMode_PasswordToVerify");
    } else {
        m_state = InitTeenMode;
        showHint("ID_TeenMode_StartYouthModeNeedPWD", true);
    }
    m_titleLabel->adjustSize();

    m_pages = new QStackedWidget(this);
    QWidget *passwordPage = initPasswordWidget();
    if (m_state != VerifyTeenMode) {
        // The page numbers are fixed: 0 is the password page and 1 the restrictions, which
        // showSettingsPage() selects by number. When verifying, the second page is not built, so
        // m_configBoxes, m_disableBtn and m_settingOkBtn must not be touched in that state.
        m_pages->insertWidget(0, passwordPage);
        m_pages->insertWidget(1, initSettingWidget());
        m_pages->setCurrentIndex(0);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_titleLabel);
    if (m_state == VerifyTeenMode) {
        // Verifying is the password page alone.
        layout->addWidget(passwordPage);
        // The empty stack is still a child of this widget but in no layout, so without hiding it
        // would appear on top of the password page.
        m_pages->hide();
    } else {
        layout->addWidget(m_pages);
    }
    layout->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    layout->setSpacing(0);
    layout->setContentsMargins(20, 8, 20, 16);
}

QWidget *TeenModeWidget::initPasswordWidget()
{
    auto *pageLayout = new QVBoxLayout;
    pageLayout->setSpacing(8);
    pageLayout->setContentsMargins(0, 16, 0, 0);

    auto *boxRow = new QHBoxLayout;
    boxRow->setSpacing(8);
    boxRow->setContentsMargins(0, 0, 0, 0);
    // The loop variable is a reference to the pointer, so each new box lands in m_boxes. Its index
    // is the digit's position in the password, which the focus moves and the Backspace handling
    // rely on.
    for (QLineEdit *&box : m_boxes) {
        box = createPasswordLineEdit();
        boxRow->addWidget(box);
    }
    boxRow->addStretch();

    m_errorLabel = new OrvPlainTextLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("changePwdTipLabel"));
    m_errorLabel->setFixedWidth(360);
    m_errorLabel->adjustSize();
    m_errorLabel->hide();

    const auto linkButton = [this](const QString &name, const char *textId) {
        auto *button = new QPushButton(textById(textId), this);
        button->setObjectName(name);
        // In a dialog, Enter presses the default or auto-default button. Both are switched off so
        // that Enter in a digit box cannot open the forgotten-password help or start a password
        // change.
        button->setDefault(false);
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::ClickFocus);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    m_forgetPwdBtn = linkButton(QStringLiteral("forgetPwdBtn"), "ID_TeenMode_Forget");
    m_separator = new QLabel(this);
    m_separator->setObjectName(QStringLiteral("verticalLineLabel"));
    m_separator->setFixedSize(1, 12);
    m_changePwdBtn = linkButton(QStringLiteral("changePwdBtn"), "ID_ModifyPassword");
    connect(m_forgetPwdBtn, &QPushButton::clicked, this, &TeenModeWidget::onForgetPwdBtnClicked);
    connect(m_changePwdBtn, &QPushButton::clicked, this, &TeenModeWidget::onChangePwdBtnClicked);
    // During set-up there is no password to forget or change, so both links go. Verifying offers
    // only the forgotten-password link, which also makes the separator pointless. Only
    // ConfigTeenMode shows both, so a password change can start from there alone.
    if (m_state == InitTeenMode) {
        m_forgetPwdBtn->hide();
        m_separator->hide();
        m_changePwdBtn->hide();
    } else if (m_state == VerifyTeenMode) {
        m_separator->hide();
        m_changePwdBtn->hide();
    }

    m_lastStepBtn = new QPushButton(textById("ID_TeenMode_Last"), this);
    m_lastStepBtn->setObjectName(QStringLiteral("IM_WhiteBgBlackText_Button"));
    m_lastStepBtn->setDefault(true);
    m_lastStepBtn->setAutoDefault(true);
    m_lastStepBtn->setFocusPolicy(Qt::ClickFocus);
    m_lastStepBtn->setFixedHeight(32);
    m_lastStepBtn->setMinimumWidth(88);
    GlobalStyle::getInstance()->applyPushButtonAutoCalcSize(m_lastStepBtn);
    m_lastStepBtn->hide();
    connect(m_lastStepBtn, &QPushButton::clicked, this, &TeenModeWidget::onLastStepBtnClicked);

    m_nextStepBtn
            = new QPushButton(textById(m_state == VerifyTeenMode ? "ID_OK" : "ID_Next"), this);
    m_nextStepBtn->setObjectName(QStringLiteral("IM_GreenBgWhiteText_Button"));
    m_nextStepBtn->setFocusPolicy(Qt::ClickFocus);
    m_nextStepBtn->setFixedHeight(32);
    m_nextStepBtn->setMinimumWidth(88);
    GlobalStyle::getInstance()->applyPushButtonAutoCalcSize(m_nextStepBtn);
    // Only onTextChanged() enables this button, once all four boxes hold a digit, so a password
    // read in onNextStepBtnClicked() is complete.
    m_nextStepBtn->setEnabled(false);
    connect(m_nextStepBtn, &QPushButton::clicked, this, &TeenModeWidget::onNextStepBtnClicked);

    auto *bottomRow = new QHBoxLayout;
    bottomRow->setSpacing(8);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->addWidget(m_forgetPwdBtn);
    bottomRow->addWidget(m_separator);
    bottomRow->addWidget(m_changePwdBtn);
    bottomRow->addStretch();
    bottomRow->addWidget(m_lastStepBtn);
    bottomRow->addWidget(m_nextStepBtn);

    pageLayout->addLayout(boxRow);
    pageLayout->addWidget(m_errorLabel);
    pageLayout->addStretch();
    pageLayout->addLayout(bottomRow);
    auto *page = new QWidget;
    page->setLayout(pageLayout);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return page;
}

// The box reports through textChanged, which also fires on setText() and clear(). That is how
// putting back a stored password enables Next again, and why clearing the boxes disables it. The
// event filter is there for Backspace, which in an empty box changes no text and so would raise no
// signal.
QLineEdit *TeenModeWidget::createPasswordLineEdit()
{
    auto *box = new QLineEdit(this);
    box->setFixedSize(40, 40);
    box->setObjectName(QStringLiteral("passwordLineEidt"));
    box->setAlignment(Qt::AlignCenter);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(1);
    // One digit and nothing else: a QIntValidator takes a lone sign ("+")
    // as a number still being typed and lets it stand.
    box->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]")), box));
    box->setAttribute(Qt::WA_MacShowFocusRect, false);
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, &TeenModeWidget::onTextChanged);
    return box;
}

// Besides building the page, this adds up in m_settingExtraHeight the height it needs below the
// title, which showSettingsPage() uses during set-up. It must run once only, since the sum is
// never reset here.
QWidget *TeenModeWidget::initSettingWidget()
{
    auto *pageLayout = new QVBoxLayout;
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    const bool setUp = m_state == InitTeenMode;
    for (int config = 0; config < 4; ++config) {
        auto *box = new OrvWordWrapCheckBox(this);
        box->setObjectName(QStringLiteral("checkBox"));
        // Set-up starts with all four restrictions checked and ignores what the local settings
        // still hold from an earlier time. Otherwise each box shows its stored value.
        box->setChecked(
                setUp || settings()->isEnabledTeenModeConfig(static_cast<TeenModeConfig>(config)));
        box->setFixedWidth(360);
        box->setText(textById(kRestrictionTexts[config]));
        if (config < 3) {
            connect(box, &OrvWordWrapCheckBox::clicked, this,
                    &TeenModeWidget::onConfigItemCheckBoxClicked);
            // The height is read on the next line, so the box has to be sized to its text first; a
            // long text wraps within the 360 pixels and makes the box taller.
            box->adjustSize();
            m_settingExtraHeight += box->height();
        } else {
            // The last box counts twice, as the client's page is laid out.
            m_settingExtraHeight += box->height();
            connect(box, &OrvWordWrapCheckBox::clicked, this,
                    &TeenModeWidget::onConfigItemCheckBoxClicked);
            m_settingExtraHeight += box->height();
        }
        m_configBoxes[config] = box;
    }

    m_disableBtn = new QPushButton(textById("ID_TeenMode_CloseYouthMode"), this);
    m_disableBtn->setObjectName(QStringLiteral("disableTeenModeBtn"));
    m_disableBtn->setFocusPolicy(Qt::ClickFocus);
    m_disableBtn->setCursor(Qt::PointingHandCursor);
    m_disableBtn->setDefault(false);
    m_disableBtn->setAutoDefault(false);
    connect(m_disableBtn, &QPushButton::clicked, this,
            &TeenModeWidget::onDisableTeenModeBtnClicked);
    m_settingOkBtn = new QPushButton(textById("ID_Ok_TeenMode"), this);
    m_settingOkBtn->setObjectName(QStringLiteral("IM_GreenBgWhiteText_Button"));
    m_settingOkBtn->setFocusPolicy(Qt::ClickFocus);
    m_settingOkBtn->setFixedHeight(32);
    m_settingOkBtn->setMinimumWidth(88);
    GlobalStyle::getInstance()->applyPushButtonAutoCalcSize(m_settingOkBtn);
    connect(m_settingOkBtn, &QPushButton::clicked, this, &TeenModeWidget::onSetTeenModeBtnClicked);
    auto *bottomRow = new QHBoxLayout;
    bottomRow->setSpacing(8);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->addWidget(m_disableBtn);
    bottomRow->addStretch();
    bottomRow->addWidget(m_settingOkBtn);
    m_settingExtraHeight += m_settingOkBtn->height();

    pageLayout->addSpacing(16);
    for (int config = 0; config < 4; ++config) {
        pageLayout->addWidget(m_configBoxes[config]);
        pageLayout->addSpacing(8);
    }
    pageLayout->addStretch();
    pageLayout->addLayout(bottomRow);
    // The fixed gaps of the page: 16 above the boxes and 8 after each of the four, 16 + 4 * 8 =
    // 48. With boxes 20 high and a button of 32, the sum is 3 * 20 + 2 * 20 + 32 + 48 = 180. A
    // changed spacing above has to be changed here too.
    m_settingExtraHeight += 48;
    auto *page = new QWidget;
    page->setLayout(pageLayout);
    return page;
}

// With wrapAnywhere, a line may also break inside a word when the word alone is too long for the
// label; without it, lines break only between words.
void TeenModeWidget::showHint(const char *textId, bool wrapAnywhere)
{
    m_titleLabel->setWordWrapMode(wrapAnywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                               : QTextOption::WordWrap);
    m_titleLabel->setText(textById(textId));
}

void TeenModeWidget::showError(const QString &text)
{
    m_errorLabel->setText(text);
    m_errorLabel->adjustSize();
    m_errorLabel->show();
}

// An empty box becomes a space, so each digit keeps its position: boxes 1, empty, 3, 4 give "1 34"
// and not "134". setCurrentInputPassword() reads the same form back.
QString TeenModeWidget::getCurrentInputPassword()
{
    QString password;
    for (const QLineEdit *box : m_boxes)
        password += box->text().isEmpty() ? QStringLiteral(" ") : box->text();
    return password;
}

// The counterpart of getCurrentInputPassword(): "12 4" fills the first, second and fourth box,
// empties the third and returns true for the space. A text that is not four characters long, such
// as an empty one, leaves the boxes as they are, which is why callers clear them first.
bool TeenModeWidget::setCurrentInputPassword(const QString &password)
{
    const bool hasSpace = password.contains(QLatin1Char(' '));
    if (password.size() == 4) {
        for (int n = 0; n < 4; ++n) {
            const QChar c = password.at(n);
            m_boxes[n]->setText(c == QLatin1Char(' ') ? QString() : QString(c));
        }
    }
    return hasSpace;
}

void TeenModeWidget::clearPasswordLineEditText()
{
    for (QLineEdit *box : m_boxes)
        box->clear();
}

void TeenModeWidget::clearPasswordLineEditFocus()
{
    for (QLineEdit *box : m_boxes)
        box->clearFocus();
}

// The order matters: clearing a filled box runs onTextChanged(), which hands the focus to the next
// box. Dropping the focus first would leave it on a later box at the end.
void TeenModeWidget::emptyBoxes()
{
    clearPasswordLineEditText();
    clearPasswordLineEditFocus();
}

// Runs for each change of a box, typed or set by code. It cannot tell a digit typed from one
// removed, so the focus moves on in both cases; code that clears a box and wants the cursor to
// stay there has to set the focus again afterwards, as eventFilter() does.
void TeenModeWidget::onTextChanged(QString pwd)
{
    Q_UNUSED(pwd)
    auto *box = qobject_cast<QLineEdit *>(sender());
    // The loop stops at the third box, since the fourth has no successor; the focus stays there
    // after the last digit.
    for (int n = 0; n < 3; ++n) {
        if (box == m_boxes[n])
            m_boxes[n + 1]->setFocus();
    }
    bool full = true;
    for (const QLineEdit *each : m_boxes)
        full = full && !each->text().isEmpty();
    m_nextStepBtn->setEnabled(full);
    // Once the password is complete, Enter in a dialog presses this button.
    if (full)
        m_nextStepBtn->setDefault(true);
}

// Handles Backspace across the boxes. The event is not swallowed: it still reaches the box it was
// meant for, which is empty by then, so nothing is deleted twice.
bool TeenModeWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        for (int n = 0; n < 4; ++n) {
            QLineEdit *box = m_boxes[n];
            if (watched != box)
                continue;
            if (!box->text().isEmpty()) {
                box->clear();
                // clear() has just moved the focus to the next box through onTextChanged(); this
                // brings it back, so a new digit replaces the one removed.
                box->setFocus();
            } else if (n > 0) {
                // Backspace in an empty box takes the digit before it.
                QLineEdit *previous = m_boxes[n - 1];
                previous->setFocus();
                previous->clear();
                // If the previous box held a digit, clearing it sent the focus forward again to
                // the box the user came from. With "12" typed and the cursor in the third box, one
                // Backspace ends in the second box, now empty, and the next one there goes on to
                // the first.
                previous->setFocus();
            }
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TeenModeWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    GlobalStyle::getInstance()->applyWidgetPainter(&painter, this);
}

// One button serves all password steps. Set-up compares two entries locally and sends the password
// once they match; configuring and verifying send the entry to be checked; changing checks the old
// password first, then takes the new one twice. Steps that need the server advance in the reply
// slot and not here, so a failed request leaves the user on the same step.
void TeenModeWidget::onNextStepBtnClicked()
{
    qCInfo(lcAccount).noquote() << "TeenModeWidget::onNextStepBtnClicked, teenModeState:"
                                << int(m_state);
    switch (m_state) {
    case InitTeenMode:
        if (m_setUpStep == 0) {
            qCInfo(lcAccount)
                    << "TeenModeWidget::onNextStepBtnClicked, InitTeenMode, InputPassword";
            // Taken before emptyBoxes() wipes the digits. The confirmation is compared with it,
            // and onLastStepBtnClicked() puts it back into the boxes.
            m_password = getCurrentInputPassword();
            m_setUpStep = 1;
            Q_EMIT setTitle(textById("ID_TeenMode_ConfirmPasswordAgain"));
            showHint("ID_TeenMode_EnterIndependentPassword1");
            m_lastStepBtn->show();
            m_nextStepBtn->setEnabled(false);
            m_confirmation.clear();
            emptyBoxes();
            m_boxes[0]->setFocus();
        } else if (m_setUpStep == 1) {
            qCInfo(lcAccount)
                    << "TeenModeWidget::onNextStepBtnClicked, InitTeenMode, ConfirmPassword";
            m_confirmation = getCurrentInputPassword();
            // On a mismatch the step stays at 1 and nothing is sent: the user may correct the
            // digits or go back to choose the password again.
            if (m_confirmation != m_password) {
                showError(textById("ID_TeenMode_TwiceInconsistent"));
            } else {
                startLoading(textById("ID_Requesting"), this);
                qCInfo(lcAccount).noquote() << kRequestSetPasswordLog;
                requestSetTeenModePassword(m_confirmation);
            }
        }
        m_lastStepBtn->setEnabled(true);
        break;
    case ConfigTeenMode:
    case VerifyTeenMode:
        startLoading(textById("ID_Requesting"), this);
        // Kept beyond the check, because saving the restrictions later sends the password along
        // once more.
        m_password = getCurrentInputPassword();
        requestCheckTeenModePassword(m_password);
        break;
    case ModifyTeenModePassword:
        if (m_changeStep == 0) {
            startLoading(textById("ID_Requesting"), this);
            // The reset request at the end needs the old password next to the new one, long after
            // the boxes have been reused.
            m_oldPassword = getCurrentInputPassword();
            requestCheckTeenModePassword(m_oldPassword);
        } else if (m_changeStep == 1) {
            m_errorLabel->hide();
            m_password = getCurrentInputPassword();
            // No request goes out here: the new password leaves the machine only when the second
            // entry matches it.
            m_changeStep = 2;
            Q_EMIT setTitle(textById("ID_TeenMode_ConfirmPasswordAgain"));
            showHint("ID_TeenMode_EnterIndependentPassword2");
            m_nextStepBtn->setEnabled(false);
            m_nextStepBtn->setText(textById("ID_Ok_TeenMode"));
            m_confirmation.clear();
            emptyBoxes();
            m_boxes[0]->setFocus();
        } else {
            m_confirmation = getCurrentInputPassword();
            if (m_confirmation == m_password) {
                startLoading(textById("ID_Requesting"), this);
                requestResetTeenModePassword(m_oldPassword, m_password);
            } else {
                showError(textById("ID_TeenMode_TwiceInconsistent"));
            }
        }
        break;
    }
}

// Undoes one step of onNextStepBtnClicked() without asking the server: set-up goes from 1 to 0, a
// password change from 2 to 1 or from 1 to 0. Back at step 0 of a change, Next checks the old
// password anew. Title, hint and button text have to be put back here as well, since each step
// sets them only on its way forward.
void TeenModeWidget::onLastStepBtnClicked()
{
    if (m_state == InitTeenMode && m_setUpStep == 1) {
        Q_EMIT setTitle(textById("ID_TeenMode_SetSeparatePassword"));
        showHint("ID_TeenMode_StartYouthModeNeedPWD", true);
        m_setUpStep = 0;
        m_lastStepBtn->hide();
        m_errorLabel->hide();
        clearPasswordLineEditText();
        // The boxes were cleared just before, so each setText() is a real change and runs
        // onTextChanged(), which enables Next for the complete password. It also moves the focus
        // along, and that is dropped afterwards.
        setCurrentInputPassword(m_password);
        clearPasswordLineEditFocus();
    } else if (m_state == ModifyTeenModePassword && m_changeStep == 1) {
        Q_EMIT setTitle(textById("ID_ModifyPassword"));
        showHint("ID_TeenMode_ModifyIndependentPassword");
        m_changeStep = 0;
        m_lastStepBtn->hide();
        m_errorLabel->hide();
        clearPasswordLineEditText();
        setCurrentInputPassword(m_oldPassword);
        clearPasswordLineEditFocus();
    } else if (m_state == ModifyTeenModePassword && m_changeStep == 2) {
        Q_EMIT setTitle(textById("ID_TeenMode_EnterNewPassword"));
        showHint("ID_TeenMode_EnterIndependentPassword");
        m_changeStep = 1;
        // Step 2 had given the button its confirming text; step 1 is followed by another step
        // again.
        m_nextStepBtn->setText(textById("ID_Next"));
        m_errorLabel->hide();
        clearPasswordLineEditText();
        setCurrentInputPassword(m_password);
        clearPasswordLineEditFocus();
    }
}

// Turns the configuring flow into a password change. There is no way back to ConfigTeenMode inside
// this widget: Last stops at step 0, and a finished change closes the widget.
void TeenModeWidget::onChangePwdBtnClicked()
{
    m_state = ModifyTeenModePassword;
    m_changeStep = 0;
    emptyBoxes();
    m_forgetPwdBtn->hide();
    m_changePwdBtn->hide();
    m_separator->hide();
    m_errorLabel->hide();
    m_nextStepBtn->setEnabled(false);
    Q_EMIT setTitle(textById("ID_ModifyPassword"));
    showHint("ID_TeenMode_ModifyIndependentPassword");
}

void TeenModeWidget::onSetTeenModeBtnClicked()
{
    startLoading(textById("ID_Requesting"), this);
    // m_password is one the server has accepted by now: the one just set during set-up, or the one
    // checked before the restrictions page opened.
    requestSetTeenModeConfig(m_password);
}

void TeenModeWidget::onDisableTeenModeBtnClicked()
{
    startLoading(textById("ID_Requesting"), this);
    requestDisableTeenMode();
}

// At least one restriction has to stay checked. Unchecking the last one is not undone; the user
// gets a notice and cannot save until a box is checked again. Switching all of them off is what
// the disable button is for.
void TeenModeWidget::onConfigItemCheckBoxClicked()
{
    bool anyChecked = false;
    for (const OrvWordWrapCheckBox *box : m_configBoxes)
        anyChecked = anyChecked || box->isChecked();
    if (!anyChecked) {
        SimpleMessagePopup::popupSimpleMessage(textById("ID_TeenMode_NotSupportedUncheckingAll"),
                                               3000, this, 0);
    }
    m_settingOkBtn->setEnabled(anyChecked);
}

void TeenModeWidget::onDialogClosed()
{
    // Set before the request below, as onReplyDisableTeenMode() reads it to report CloseByUser
    // instead of CloseTeenModeDisabled.
    m_closedByUser = true;
    // The password is on the server already; without the restrictions
    // saved, teen mode is switched off again before the frame goes.
    if (m_state == InitTeenMode && m_setUpStep == 2) {
        startLoading(textById("ID_Requesting"), this);
        requestDisableTeenMode();
        // The frame stays until the reply arrives; closeWidget is then emitted from there. If that
        // request fails, the failure is shown and the widget stays open.
        return;
    }
    Q_EMIT closeWidget(CloseByUser);
}

void TeenModeWidget::onForgetPwdBtnClicked()
{
    createForgetPasswordWidget();
}

void TeenModeWidget::createForgetPasswordWidget()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setSpacing(25);
    layout->setContentsMargins(30, 20, 20, 15);
    const auto paragraph = [content](const QString &text) {
        auto *label = new QLabel(text, content);
        label->setObjectName(QStringLiteral("forgetPasswordLabel"));
        label->setWordWrap(true);
        label->setFixedWidth(300);
        label->adjustSize();
        return label;
    };
    // The inner arg() runs first and completes the coloured markup, which then goes into the
    // translated sentence. The address is escaped so that none of its characters can be taken for
    // markup.
    layout->addWidget(paragraph(textById("ID_TeenMode_OpenYouthModeNeedSendEmail")
                                        .arg(QStringLiteral("<font color=\"#009265\">%1</font>")
                                                     .arg(kSupportAddress.toHtmlEscaped()))));
    layout->addWidget(paragraph(textById("ID_TeenMode_EmailModifyPwdDirections")));
    layout->addWidget(paragraph(textById("ID_TeenMode_YourInformationOnlyUseModifyPwd")));
    auto *okBtn = new QPushButton(textById("ID_Ok_TeenMode"), content);
    okBtn->setObjectName(QStringLiteral("okBtn"));
    okBtn->setFocusPolicy(Qt::ClickFocus);
    okBtn->setFixedHeight(30);
    okBtn->setMinimumWidth(64);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(0);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch();
    buttonRow->addWidget(okBtn);
    layout->addLayout(buttonRow);

    // On the heap: a late reply may close this widget's frame while the
    // dialog runs, and the widget then takes the dialog with it.
    const QPointer<OrvCustomNormalDialog> dialog
            = new OrvCustomNormalDialog(2, this, Qt::WindowFlags(), nullptr, false);
    auto *scrollArea = new QScrollArea;
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(content);
    scrollArea->adjustSize();
    scrollArea->setMinimumSize(340, 366);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dialog->setCenterWidget(scrollArea, true);
    GlobalStyle::getInstance()->applyCurrentStyle(
            scrollArea, QStringLiteral("QScrollArea_TransBgAndNoneBorder"), false);
    GlobalStyle::getInstance()->applyCurrentStyle(content, QStringLiteral("QWidget_NormalWhiteBg"),
                                                  false);
    content->setStyleSheet(QStringLiteral(".QWidget{background-color: white;}"));
    scrollArea->setStyleSheet(QStringLiteral("QScrollArea{background: transparent;border: none;}"));
    dialog->setTitleText(textById("ID_TeenMode_ResetPassword"));
    connect(okBtn, &QPushButton::clicked, dialog, &QDialog::accept);

    // Copied as soon as the help opens, without a click. This and the notice have to come before
    // exec(), which returns only when the dialog is closed.
    QApplication::clipboard()->setText(kSupportAddress, QClipboard::Clipboard);
    SimpleMessagePopup::popupSimpleMessage(textById("ID_TeenMode_EmailHasBeenCopied"), 3000,
                                           scrollArea, 0);
    dialog->exec();
    // If this widget was destroyed during exec(), the dialog went with it and the pointer is null,
    // so this does nothing. For the same reason no member may be used after exec().
    delete dialog.data();
}

void TeenModeWidget::initLoadingWidget(QWidget *parent)
{
    m_loadingWidget = createLoadingSpinner(parent);
    m_loadingTimer = new QTimer(this);
    m_loadingTimer->setInterval(kLoadingTimeoutMs);
    connect(m_loadingTimer, &QTimer::timeout, this, &TeenModeWidget::loadingTimeOutSlot);
}

void TeenModeWidget::initLoadingWidget()
{
    initLoadingWidget(nullptr);
}

void TeenModeWidget::startLoading(QString Text, QWidget *parent)
{
    // One spinner at a time: a second start replaces the first, whose
    // timer would otherwise stop the new one when it ran out.
    stopLoading();
    initLoadingWidget(parent);
    m_loadingWidget->stop();
    m_loadingWidget->setText(Text, true);
    m_loadingWidget->start();
    m_loadingTimer->start();
}

void TeenModeWidget::startLoading(QString Text)
{
    startLoading(Text, nullptr);
}

// May be called at any time and more than once: both pointers are nulled after use. That matters
// because a reply that comes after the timeout calls it again through readReply(), when the
// spinner is already gone.
void TeenModeWidget::stopLoading()
{
    if (m_loadingTimer && m_loadingTimer->isActive())
        m_loadingTimer->stop();
    if (m_loadingWidget) {
        m_loadingWidget->stop();
        m_loadingWidget->hide();
        m_loadingWidget->repaint();
        delete m_loadingWidget;
        m_loadingWidget = nullptr;
    }
    if (m_loadingTimer) {
        // Possibly inside its own timeout.
        m_loadingTimer->deleteLater();
        m_loadingTimer = nullptr;
    }
}

// Only gives the window back to the user. A reply that comes later is still handled as usual and
// may still change the page or close the widget.
void TeenModeWidget::loadingTimeOutSlot()
{
    stopLoading();
}

// Sends a request and passes its reply to one of the reply slots. The callback holds a QPointer
// and not a bare this, so a reply for a widget already deleted is dropped.
void TeenModeWidget::post(const QString &path, const QVariantMap &params,
                          void (TeenModeWidget::*replySlot)(HandlerParam))
{
    const QPointer<TeenModeWidget> guard(this);
    OrvHttpManager::noSetHeaderCommonPost(
            params,
            [guard, replySlot](QSharedPointer<ResponsePod> reply) {
                if (guard)
                    (guard.data()->*replySlot)(reply);
            },
            path,
            QSharedPointer<CommonPostParamPod>::create(0, QPointer<QObject>(this), false, false),
            ProgressCallback());
}

namespace {

// The base of each request here: the current user's id, sent as decimal text.
QVariantMap userParams()
{
    QVariantMap params;
    params.insert(QStringLiteral("UID"),
                  QString::number(OrvEngine::CoreEngine::instance()->currentUid()));
    return params;
}

} // namespace

void TeenModeWidget::requestSetTeenModePassword(const QString &password)
{
    QVariantMap params = userParams();
    params.insert(QStringLiteral("password"), password);
    post(QStringLiteral("/usercenter/young/setPassword"), params,
         &TeenModeWidget::onReplySetTeenModePassword);
}

void TeenModeWidget::requestCheckTeenModePassword(const QString &password)
{
    QVariantMap params = userParams();
    params.insert(QStringLiteral("password"), password);
    post(QStringLiteral("/usercenter/young/checkPassword"), params,
         &TeenModeWidget::onReplyCheckTeenModePassword);
}

void TeenModeWidget::requestResetTeenModePassword(const QString &oldPassword,
                                                  const QString &newPassword)
{
    QVariantMap params = userParams();
    params.insert(QStringLiteral("password"), oldPassword);
    params.insert(QStringLiteral("newPassword"), newPassword);
    post(QStringLiteral("/usercenter/young/resetPassword"), params,
         &TeenModeWidget::onReplyResetTeenModePassword);
}

// The restrictions travel as JSON text inside a single parameter, with 1 for checked and 0 for
// unchecked, for example
// {"setAddFriend":1,"setCreateClass":1,"setOpenCourse":0,"setRoomBrowser":1}. All four are sent
// each time, not just those changed.
void TeenModeWidget::requestSetTeenModeConfig(const QString &password)
{
    QJsonObject configs;
    for (int config = 0; config < 4; ++config)
        configs.insert(QLatin1String(kRestrictionKeys[config]),
                       m_configBoxes[config]->isChecked() ? 1 : 0);
    QVariantMap params = userParams();
    params.insert(QStringLiteral("password"), password);
    params.insert(QStringLiteral("configs"),
                  QString::fromUtf8(QJsonDocument(configs).toJson(QJsonDocument::Compact)));
    post(QStringLiteral("/usercenter/young/setConfig"), params,
         &TeenModeWidget::onReplySetTeenModeConfig);
}

// Shared by the disable button and by closing in the middle of set-up; m_closedByUser tells the
// reply slot which of the two it was.
void TeenModeWidget::requestDisableTeenMode()
{
    post(QStringLiteral("/usercenter/young/close"), userParams(),
         &TeenModeWidget::onReplyDisableTeenMode);
}

TeenModeWidget::Reply TeenModeWidget::readReply(const HandlerParam &pod)
{
    // First of all, so that the spinner is gone before a message box or a new page appears,
    // whether the request succeeded or not.
    stopLoading();
    Reply reply;
    if (!pod)
        return reply;
    reply.networkError = pod->networkError;
    reply.errorString = pod->networkErrorString;
    // The body is read only when the transfer itself worked. Otherwise the error text stays that
    // of the network layer; after a transfer that worked, the server's own text replaces it.
    if (reply.networkError == 0) {
        reply.body = QJsonDocument::fromJson(pod->body).object();
        const QJsonObject info = reply.body.value(QStringLiteral("error_info")).toObject();
        reply.errorNo = JsonNumbers::outcome(info.value(QStringLiteral("errno")));
        reply.errorString = info.value(QStringLiteral("error")).toVariant().toString();
    }
    return reply;
}

// The raw numbers and the server's text go to the log, while the user sees a message chosen from
// the two error numbers.
void TeenModeWidget::reportFailure(const Reply &reply, const QString &logPrefix)
{
    const QString line = QStringLiteral("networkError=%1, errorNo=%2, errorString=%3")
                                 .arg(reply.networkError)
                                 .arg(reply.errorNo)
                                 .arg(reply.errorString);
    qCInfo(lcAccount).noquote() << logPrefix + line;
    ThemeMessageBox<1>::warning(
            this, OrvUtils::getMessageBoxTitle(QMessageBox::Warning),
            WebProxyError::convertSettingTeenModeError(reply.networkError, reply.errorNo),
            OrvMessageBox::Ok, OrvMessageBox::NoButton);
}

namespace {

// How many tries today's wrong password leaves; nothing when the reply's
// count is no number an int holds.
std::optional<int> triesLeft(const QJsonObject &body)
{
    return JsonNumbers::read<int>(body.value(QStringLiteral("data")).toObject(),
                                  QLatin1String("num"));
}

} // namespace

// A count of 2 says that two tries are left; 0 says that today's limit is reached.
void TeenModeWidget::showWrongPassword(const Reply &reply)
{
    const int num = triesLeft(reply.body).value_or(0);
    if (num != 0)
        showError(textById("ID_TeenMode_PasswordIsWrongInToday").arg(num));
    else
        showError(textById("ID_TeenMode_PasswordErrorsTodayUpperLimit"));
}

// The hint has to be set and sized before the last line, which reads the label's height. Enter now
// belongs to the page's own OK button, so Next gives up being the default.
void TeenModeWidget::showSettingsPage(bool setUp)
{
    Q_EMIT setTitle(textById("ID_TeenMode_YouthMode"));
    showHint("ID_TeenMode_FollowingContentsCanBeReasonablySet", true);
    m_titleLabel->adjustSize();
    m_pages->setCurrentIndex(1);
    m_nextStepBtn->setDefault(false);
    m_settingOkBtn->setDefault(true);
    // During set-up the height follows the texts: a title 40 high and a sum of 180 give 220. When
    // configuring, it is fixed at 207.
    setFixedSize(400, setUp ? m_titleLabel->height() + m_settingExtraHeight : 207);
}

// The common gate of the reply slots: true means the server agreed and the slot may go on, false
// means the user has already been told. With checksPassword, a wrong password is shown under the
// boxes instead of in a message box, so the user can correct it right there.
bool TeenModeWidget::evaluateReply(const HandlerParam &pod, bool checksPassword,
                                   const QString &logPrefix)
{
    const Reply reply = readReply(pod);
    // A count that cannot be read makes the reply a failure like any other.
    if (checksPassword && reply.isWrongPassword() && triesLeft(reply.body)) {
        showWrongPassword(reply);
        return false;
    }
    if (!reply.isSuccess()) {
        reportFailure(reply, logPrefix);
        return false;
    }
    return true;
}

void TeenModeWidget::onReplySetTeenModePassword(HandlerParam pod)
{
    if (!evaluateReply(pod, false,
                       QStringLiteral("TeenModeWidget::onReplySetTeenModePassword, error:")))
        return;
    qCInfo(lcAccount) << "TeenModeWidget::onReplySetTeenModePassword, set password success";
    // From here on the password exists on the server while the restrictions do not.
    // onDialogClosed() relies on this step to switch teen mode off again if the user leaves now.
    m_setUpStep = 2;
    m_disableBtn->hide();
    showSettingsPage(true);
}

// One request serves three flows, so the state decides what a correct password leads to: the
// restrictions page, closing as verified, or entering the new password. Set-up does not send this
// request, and its case only completes the switch.
void TeenModeWidget::onReplyCheckTeenModePassword(HandlerParam pod)
{
    if (!evaluateReply(pod, true))
        return;
    switch (m_state) {
    case ConfigTeenMode:
        m_disableBtn->show();
        showSettingsPage(false);
        break;
    case VerifyTeenMode:
        Q_EMIT closeWidget(ClosePasswordVerified);
        break;
    case ModifyTeenModePassword:
        m_changeStep = 1;
        Q_EMIT setTitle(textById("ID_TeenMode_EnterNewPassword"));
        showHint("ID_TeenMode_EnterIndependentPassword");
        m_lastStepBtn->show();
        m_nextStepBtn->setEnabled(false);
        m_errorLabel->hide();
        // Drops a new password left from an earlier pass, when the user had gone back to step 0
        // and had the old one checked again.
        m_password.clear();
        emptyBoxes();
        m_boxes[0]->setFocus();
        break;
    case InitTeenMode:
        break;
    }
}

void TeenModeWidget::onReplyResetTeenModePassword(HandlerParam pod)
{
    // The old password is sent again with the reset, so the server may reject it here too, and the
    // count of remaining tries is shown in the same way.
    if (!evaluateReply(pod, true))
        return;
    Q_EMIT closeWidget(ClosePasswordChanged);
}

void TeenModeWidget::onReplySetTeenModeConfig(HandlerParam pod)
{
    if (!evaluateReply(pod, false))
        return;
    OrvSettings *store = settings();
    // The local copy is written only now that the server has taken the restrictions, so a failed
    // request leaves it unchanged. The flag for teen mode itself makes the next opening of this
    // widget ask for the password instead of starting a set-up.
    store->setEnabledTeenModeConfig(TeenModeConfigEnabled, true);
    for (int config = 0; config < 4; ++config) {
        store->setEnabledTeenModeConfig(static_cast<TeenModeConfig>(config),
                                        m_configBoxes[config]->isChecked());
    }
    if (m_state == InitTeenMode)
        Q_EMIT closeWidget(CloseSetUpFinished);
    else if (m_state == ConfigTeenMode)
        Q_EMIT closeWidget(CloseConfigSaved);
}

void TeenModeWidget::onReplyDisableTeenMode(HandlerParam pod)
{
    if (!evaluateReply(pod, false))
        return;
    // Only the flag for teen mode is cleared; the four stored restrictions stay. They do not show
    // up in a later set-up, which starts with all boxes checked.
    settings()->setEnabledTeenModeConfig(TeenModeConfigEnabled, false);
    Q_EMIT closeWidget(m_closedByUser ? CloseByUser : CloseTeenModeDisabled);
}
