#pragma once

#include <QComboBox>

// The client's drop-down list. Editable with a read-only line, it shows a
// text of the caller's choosing while keeping its current item; a click on
// the line opens the list when allowed, and the list may be wider or
// narrower than the box.
class QCustomComboBox : public QComboBox
{
    Q_OBJECT
public:
    // readOnlyLine: editable, with a line the user cannot type into.
    explicit QCustomComboBox(QWidget *parent = nullptr, bool readOnlyLine = false);
    ~QCustomComboBox() override;

    void setEnableClickLineEdit(bool enable) { m_clickLineEdit = enable; }
    bool isClickLineEditEnabled() const { return m_clickLineEdit; }
    // Width of the open list; 0 follows the box.
    void setPopupWidth(int width) { m_popupWidth = width; }
    int popupWidth() const { return m_popupWidth; }

    void showPopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The box draws its own frame and arrow, whatever style sheet the
    // caller gives it for its list.
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_clickLineEdit = false;
    int m_popupWidth = 0;
};
