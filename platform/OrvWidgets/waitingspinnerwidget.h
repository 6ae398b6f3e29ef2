#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QTimer;
class QToolButton;

// A spinning wheel of lines, with an optional caption, over a widget that
// is busy. Hidden until started.
class WaitingSpinnerWidget : public QWidget
{
    Q_OBJECT
public:
    // centerOnParent keeps the wheel in the middle of its parent;
    // disableParentWhenSpinning blocks the parent's input while it spins.
    explicit WaitingSpinnerWidget(QWidget *parent = nullptr, bool centerOnParent = true,
                                  bool disableParentWhenSpinning = true);

    void setInnerRadius(int radius);
    void setLineLength(int length);
    void setLineWidth(int width);
    void setNumberOfLines(int lines);
    void setColor(const QColor &color) { m_color = color; }
    // The rounded box behind the wheel: its corner radius and its opacity.
    void setBorderRaius(qreal radius) { m_borderRadius = radius; }
    void setOpacity(qreal opacity) { m_opacity = opacity; }
    // updateSize: grow to fit the caption.
    void setText(const QString &text, bool updateSize = true);
    QString text() const { return m_text; }

    bool isSpinning() const { return m_spinning; }

    // A close button ("closeBtn") in the top right corner that emits
    // emitCloseWidget; the spinner goes on until its owner stops it. While
    // it shows, a spinner that blocks its parent leaves the parent enabled
    // and disables the parent's other children instead, so the button can
    // still be clicked.
    void setCloseButtonVisible(bool visible);
    bool isCloseButtonVisible() const;

Q_SIGNALS:
    void emitCloseWidget();

public Q_SLOTS:
    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateGeometryOnParent();
    void blockParent(bool block);

    QTimer *m_timer;
    bool m_centerOnParent;
    bool m_disableParent;
    bool m_spinning = false;
    int m_innerRadius = 10;
    int m_lineLength = 10;
    int m_lineWidth = 2;
    int m_lines = 12;
    int m_step = 0;
    qreal m_borderRadius = 0;
    qreal m_opacity = 0;
    QColor m_color = Qt::white;
    QString m_text;
    QToolButton *m_closeButton = nullptr;
    QList<QPointer<QWidget>> m_disabledSiblings;
    bool m_parentDisabled = false;
};
