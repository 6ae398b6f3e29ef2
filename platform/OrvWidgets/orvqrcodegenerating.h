#pragma once

#include <QWidget>

class QTimer;

// Page of the client's QR stack shown while a code is being made: a
// turning arc.
class OrvQRcodeGenerating : public QWidget
{
    Q_OBJECT
public:
    explicit OrvQRcodeGenerating(QWidget *parent = nullptr);
    ~OrvQRcodeGenerating() override;

    void setIsShowBackgroundImage(bool show);
    bool isShowBackgroundImage() const { return m_showBackground; }
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_showBackground = true;
    int m_angle = 0;
    QTimer *m_timer;
};
