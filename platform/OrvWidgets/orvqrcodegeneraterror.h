#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Page of the client's QR stack shown when a code could not be made, with
// a button to try again.
class OrvQRcodeGeneratError : public QWidget
{
    Q_OBJECT
public:
    explicit OrvQRcodeGeneratError(QWidget *parent = nullptr);
    ~OrvQRcodeGeneratError() override;

    void setIsShowBackgroundImage(bool show);
    bool isShowBackgroundImage() const { return m_showBackground; }
    QPushButton *refreshButton() const { return m_refresh; }

Q_SIGNALS:
    void refreshBtnClicked();

private:
    bool m_showBackground = true;
    QLabel *m_text;
    QPushButton *m_refresh;
};
