#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class ICustomedTitleBar;
class QLabel;
class QVBoxLayout;

// The client's framed dialog: a title row with a close button above one
// centre widget that the caller puts in. accept() and reject() end exec()
// as for any dialog.
class OrvCustomNormalDialog : public QDialog
{
    Q_OBJECT
public:
    // The two argument orders the client uses; type picks the frame's look
    // and a title bar of the caller's may replace the built-in one.
    OrvCustomNormalDialog(bool modal, int type, QWidget *parent, Qt::WindowFlags flags,
                          ICustomedTitleBar *titleBar);
    OrvCustomNormalDialog(int type, QWidget *parent, Qt::WindowFlags flags,
                          ICustomedTitleBar *titleBar, bool modal);
    ~OrvCustomNormalDialog() override;

    int dialogType() const { return m_type; }
    void setTitleText(const QString &text);
    QString titleText() const;
    void setTitleVisible(bool visible);
    // The dialog takes widget as its content; with adjustSize it also takes
    // the widget's size.
    void setCenterWidget(QWidget *widget, bool adjustSize);
    QWidget *centerWidget() const { return m_center; }
    // With the close status sent, the frame's close button emits
    // closeBtnClicked and leaves ending the dialog to the owner.
    void setSendCloseStatus(bool send) { m_sendCloseStatus = send; }
    bool sendsCloseStatus() const { return m_sendCloseStatus; }

Q_SIGNALS:
    void closeBtnClicked();

private:
    void build(bool modal);

    int m_type;
    QWidget *m_titleRow = nullptr;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_center;
    bool m_sendCloseStatus = false;
};
