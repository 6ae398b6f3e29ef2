#pragma once

#include "orvcommon_export.h"

#include <QPixmap>
#include <QWidget>

// A small shadowed frame that shows one picture, a class's invitation
// card at its size at scale 1 (268 x 412 inside a 4-pixel shadow margin).
class ORVCOMMON_EXPORT JoinHoverPixmapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit JoinHoverPixmapWidget(QWidget *parent = nullptr);
    ~JoinHoverPixmapWidget() override;

    // Stretched to the inner area.
    void setPixmap(const QPixmap &pixmap);
    QPixmap pixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
};
