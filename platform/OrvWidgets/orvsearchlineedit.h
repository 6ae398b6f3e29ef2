#pragma once

#include <QLineEdit>
#include <QSize>
#include <QString>

class QAction;

// The client's search box: a line edit with a magnifier icon at its start.
class OrvSearchLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit OrvSearchLineEdit(QWidget *parent = nullptr);
    ~OrvSearchLineEdit() override;

    // The icon, drawn from an SVG resource at size, before the text; an
    // empty path shows none.
    void setPlaceholderIcon(const QString &svgPath, const QSize &size);
    QString placeholderIconPath() const { return m_iconPath; }

Q_SIGNALS:
    void focusIn();
    void focusOut();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QAction *m_iconAction = nullptr;
    QString m_iconPath;
};
