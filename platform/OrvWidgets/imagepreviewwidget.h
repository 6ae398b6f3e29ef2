#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

// The client's window that shows one picture large, under a title, with a
// close button. It is a window of its own even with a parent; the close
// button only reports the click, the owner decides what happens.
class ImagePreviewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ImagePreviewWidget(const QPixmap &pixmap, QWidget *parent = nullptr);
    ~ImagePreviewWidget() override;

    void setTitle(const QString &title);
    QString title() const;
    QPixmap pixmap() const { return m_pixmap; }
    QPushButton *closeButton() const { return m_close; }

Q_SIGNALS:
    void closeBtnClicked();

private:
    QPixmap m_pixmap;
    QLabel *m_title;
    QLabel *m_image;
    QPushButton *m_close;
};
