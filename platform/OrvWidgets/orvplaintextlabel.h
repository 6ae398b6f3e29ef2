#pragma once

#include <QString>
#include <QTextOption>
#include <QWidget>

// The client's label for plain text that wraps: at word boundaries by
// default, or also inside words too long for a line. Its height follows
// the text at its width.
class OrvPlainTextLabel : public QWidget
{
    Q_OBJECT
public:
    explicit OrvPlainTextLabel(QWidget *parent = nullptr);
    ~OrvPlainTextLabel() override;

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setWordWrapMode(QTextOption::WrapMode mode);
    QTextOption::WrapMode wordWrapMode() const { return m_wrapMode; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QTextOption::WrapMode m_wrapMode = QTextOption::WordWrap;
};
