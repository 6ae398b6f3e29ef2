#pragma once

#include "orvcommon_export.h"

#include "responsepod.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class OrvPlainTextLabel;
class OrvWordWrapCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class WaitingSpinnerWidget;

// Teen mode (the texts call it youth mode) of the account: switching it on
// with a four-digit password of its own and the features it restricts,
// changing those restrictions, checking the password for the client,
// changing the password and switching teen mode off. The server keeps it;
// the widget mirrors what the server took into the user's settings, never
// the password.
//
// The client puts the widget in a dialog frame of its own, shows the
// titles given by setTitle, calls onDialogClosed when the user closes the
// frame, and closes the frame on closeWidget.
class ORVCOMMON_EXPORT TeenModeWidget : public QWidget
{
    Q_OBJECT
public:
    using HandlerParam = QSharedPointer<ResponsePod>;

    enum TeenModeState {
        // Off: enter a password, enter it again, choose the restrictions.
        InitTeenMode = 0,
        // On: check the password, then change the restrictions or switch
        // teen mode off; the password can be changed from here.
        ConfigTeenMode = 1,
        // On: check the password for the client.
        VerifyTeenMode = 2,
        // Change the password: old, new, new again.
        ModifyTeenModePassword = 3,
    };
    Q_ENUM(TeenModeState)

    // What closeWidget reports. IMPORTANT: the client acts on the numbers.
    enum CloseType {
        CloseSetUpFinished = 0,
        CloseTeenModeDisabled = 1,
        CloseConfigSaved = 2,
        ClosePasswordChanged = 3,
        ClosePasswordVerified = 4,
        CloseByUser = 5,
    };
    Q_ENUM(CloseType)

    // state is a wish: with teen mode off the widget always sets it up, and
    // with it on it verifies only when asked to and configures otherwise.
    explicit TeenModeWidget(QWidget *parent = nullptr, TeenModeState state = InitTeenMode);
    ~TeenModeWidget() override;

    // The user closed the frame: an unfinished set-up is undone on the
    // server first.
    void onDialogClosed();

Q_SIGNALS:
    void setTitle(QString title);
    void closeWidget(int closeType);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private Q_SLOTS:
    void onTextChanged(QString pwd);
    void onLastStepBtnClicked();
    void onNextStepBtnClicked();
    void onForgetPwdBtnClicked();
    void onChangePwdBtnClicked();
    void onSetTeenModeBtnClicked();
    void onDisableTeenModeBtnClicked();
    void onConfigItemCheckBoxClicked();
    void onReplySetTeenModePassword(TeenModeWidget::HandlerParam pod);
    void onReplySetTeenModeConfig(TeenModeWidget::HandlerParam pod);
    void onReplyCheckTeenModePassword(TeenModeWidget::HandlerParam pod);
    void onReplyResetTeenModePassword(TeenModeWidget::HandlerParam pod);
    void onReplyDisableTeenMode(TeenModeWidget::HandlerParam pod);
    void initLoadingWidget(QWidget *parent);
    void initLoadingWidget();
    void startLoading(QString Text, QWidget *parent);
    void startLoading(QString Text);
    void stopLoading();
    void loadingTimeOutSlot();

private:
    // What a reply said; success is no network error and error number 1.
    struct Reply
    {
        int networkError = 0;
        int errorNo = -1;
        QString errorString;
        QJsonObject body;
        bool isSuccess() const { return networkError == 0 && errorNo == 1; }
        bool isWrongPassword() const { return networkError == 0 && errorNo == 20502; }
    };
    Reply readReply(const HandlerParam &pod);
    // Stops the spinner and shows what went wrong; true on success. Only
    // the password checks answer "wrong password" in the error label.
    bool evaluateReply(const HandlerParam &pod, bool checksPassword,
                       const QString &logPrefix = QString());
    void reportFailure(const Reply &reply, const QString &logPrefix);
    void showWrongPassword(const Reply &reply);

    void initUI();
    QWidget *initPasswordWidget();
    QWidget *initSettingWidget();
    QLineEdit *createPasswordLineEdit();
    void createForgetPasswordWidget();

    QString getCurrentInputPassword();
    bool setCurrentInputPassword(const QString &password);
    void clearPasswordLineEditText();
    void clearPasswordLineEditFocus();
    void emptyBoxes();
    void showHint(const char *textId, bool wrapAnywhere = false);
    void showError(const QString &text);
    // The restrictions, after the set-up's password or a checked one.
    void showSettingsPage(bool setUp);

    void requestSetTeenModePassword(const QString &password);
    void requestSetTeenModeConfig(const QString &password);
    void requestCheckTeenModePassword(const QString &password);
    void requestResetTeenModePassword(const QString &oldPassword, const QString &newPassword);
    void requestDisableTeenMode();
    void post(const QString &path, const QVariantMap &params,
              void (TeenModeWidget::*replySlot)(HandlerParam));

    WaitingSpinnerWidget *m_loadingWidget = nullptr;
    QTimer *m_loadingTimer = nullptr;
    bool m_closedByUser = false;

    QStackedWidget *m_pages = nullptr;
    OrvPlainTextLabel *m_titleLabel = nullptr;
    OrvPlainTextLabel *m_errorLabel = nullptr;
    QLineEdit *m_boxes[4] = {};
    QPushButton *m_lastStepBtn = nullptr;
    QPushButton *m_nextStepBtn = nullptr;
    QPushButton *m_settingOkBtn = nullptr;
    QLabel *m_separator = nullptr;
    QPushButton *m_forgetPwdBtn = nullptr;
    QPushButton *m_changePwdBtn = nullptr;
    QPushButton *m_disableBtn = nullptr;
    OrvWordWrapCheckBox *m_configBoxes[4] = {};

    QString m_oldPassword;
    QString m_password;
    QString m_confirmation;
    TeenModeState m_state;
    int m_setUpStep = 0;
    int m_changeStep = 0;
    int m_settingExtraHeight = 0;
};
