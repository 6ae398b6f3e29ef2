#pragma once

#include <QLabel>
#include <QString>

// The client's one-line label that shows as much of its text as fits and
// an ellipsis for the rest; the whole text is its tooltip when cut.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);
    ~ElidedLabel() override;

    // The whole text (QLabel::text() is what shows).
    void setText(const QString &text);
    QString fullText() const { return m_fullText; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_fullText;
};
