#pragma once

#include <QImage>
#include <QWidget>

// Where the player shows its pictures: the current one fitted into the
// widget keeping its proportions, on black.
class OrvVideoSurface : public QWidget
{
    Q_OBJECT
public:
    explicit OrvVideoSurface(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    QImage picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};
