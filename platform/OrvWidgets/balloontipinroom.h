#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// The client's balloon: a short notice shown over its parent for a few
// seconds, after which it deletes itself.
class BalloonTipInRoom : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ShowMs = 3000;

    explicit BalloonTipInRoom(QWidget *parent = nullptr);
    ~BalloonTipInRoom() override;

    // withIcon puts the notice icon before the text.
    void setText(const QString &text, Qt::TextFormat format = Qt::PlainText, bool withIcon = false);
    QString text() const;
    Qt::TextFormat textFormat() const;
    // A top-most balloon stays above the other children of its parent.
    void setTopmost(bool topmost);
    bool isTopmost() const { return m_topmost; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void place();

    QLabel *m_text;
    bool m_topmost = false;
};
