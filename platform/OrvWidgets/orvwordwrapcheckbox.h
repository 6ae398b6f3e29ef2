#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// The client's check box whose text wraps over several lines beside the
// box. Set its width with its own setFixedWidth, so the text is laid out
// again for that width.
class OrvWordWrapCheckBox : public QWidget
{
    Q_OBJECT
public:
    explicit OrvWordWrapCheckBox(QWidget *parent = nullptr);
    ~OrvWordWrapCheckBox() override;

    void setText(const QString &text);
    QString text() const;
    bool isChecked() const;
    void setChecked(bool checked);
    void setFixedWidth(int width);
    // The box itself, for tests and styles.
    QCheckBox *checkBox() const { return m_box; }

Q_SIGNALS:
    // The user toggled the box (by the box or by the text).
    void clicked(bool checked);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void relayout();

    QCheckBox *m_box;
    QLabel *m_label;
};
