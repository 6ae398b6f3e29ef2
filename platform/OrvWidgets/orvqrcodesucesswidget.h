#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

// Page of the client's QR stack that shows a finished code; a click on it
// asks for the code enlarged.
class OrvQRcodeSucessWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OrvQRcodeSucessWidget(QWidget *parent = nullptr);
    ~OrvQRcodeSucessWidget() override;

    // margin is the white border, in pixels, left around the code.
    void setQrCodeixmap(const QPixmap &pixmap, int margin);
    QPixmap qrCodePixmap() const { return m_pixmap; }
    void setIsShowBackgroundImage(bool show);
    bool isShowBackgroundImage() const { return m_showBackground; }

Q_SIGNALS:
    void enlargeQRCodeClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPixmap();

    QPixmap m_pixmap;
    int m_margin = 0;
    bool m_showBackground = true;
    QLabel *m_image;
};
