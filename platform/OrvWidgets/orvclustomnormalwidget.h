#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

// The client's floating panel: a frame around one centre widget, with or
// without a drop shadow, placed by its owner over another widget.
class OrvClustomNormalWidget : public QWidget
{
    Q_OBJECT
public:
    explicit OrvClustomNormalWidget(QWidget *parent = nullptr, bool shadow = true);
    ~OrvClustomNormalWidget() override;

    // The panel takes widget as its content.
    void setCenterWidget(QWidget *widget);
    QWidget *centerWidget() const { return m_center; }
    bool hasShadow() const { return m_shadow; }

private:
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_center;
    bool m_shadow;
};
