#pragma once

#include <QColor>
#include <QMargins>
#include <QPoint>
#include <QString>
#include <QWidget>

class QTimer;

// The client's floating tip: one line of text in a rounded box, shown at
// a point for a while. One instance serves the whole application.
class QCustomToolTip : public QWidget
{
    Q_OBJECT
public:
    static QCustomToolTip *instance();

    // Pixel size of the tip's font.
    void setFontSize(int pixelSize);
    // Shows text with its top-left corner at pos (global) for msecs; with
    // followWidget the tip also hides when widget hides. The text is shown
    // literally.
    void showText(const QPoint &pos, const QString &text, QWidget *widget, int msecs,
                  bool followWidget, const QMargins &margins, const QColor &textColor,
                  const QColor &backgroundColor);
    void hideText();

    QString text() const { return m_text; }
    QColor textColor() const { return m_textColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    int msecs() const { return m_msecs; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCustomToolTip();
    ~QCustomToolTip() override;

    QTimer *m_hideTimer;
    QString m_text;
    QMargins m_margins;
    QColor m_textColor;
    QColor m_backgroundColor;
    int m_msecs = 0;
    QWidget *m_followed = nullptr;
};
