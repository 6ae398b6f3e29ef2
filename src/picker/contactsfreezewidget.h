#pragma once

#include <QModelIndex>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

// The pinned header of the contacts tree view: a picture of the group row
// whose members fill the top of the view, drawn over it once the group's
// own row has scrolled away. Clicking it brings the group back.
class ContactsFreezeWidget : public QWidget
{
    Q_OBJECT
public:
    // parent is the contacts tree view.
    explicit ContactsFreezeWidget(QWidget *parent);
    ~ContactsFreezeWidget() override;

    // Renders the group row again (after the rows changed).
    void refresh();

Q_SIGNALS:
    // index is the group row in the view's model.
    void clicked(QModelIndex index, QMouseEvent *event);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    friend class ContactsTreeView;

    // sourceIndex is a row of the shared contacts tree. Without force the
    // same group is not rendered again; without repaint the hovered look
    // is drawn over the picture there is.
    void setGroupIndex(const QModelIndex &sourceIndex, bool force, bool repaint);

    QPixmap m_pixmap;
    // Persistent: the shared tree resets after every check, and a reset
    // that removes the group turns it invalid, which hides the header.
    QPersistentModelIndex m_groupIndex;
    QStyle::State m_state = QStyle::State_None;
};
