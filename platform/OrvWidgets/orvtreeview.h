#pragma once

#include <QTreeView>

class QScrollBar;

// The client's tree view: a thin scroll bar of its own drawn over the right
// edge of the rows in place of the native one, and an auto-expand-all
// setting that keeps every row expanded whatever the model does.
class OrvTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit OrvTreeView(QWidget *parent = nullptr);
    ~OrvTreeView() override;

    // A direct child of the view, stacked over the viewport; it follows the
    // view's vertical scroll bar and drives it.
    QScrollBar *orvScrollbar() const { return m_orvScrollbar; }

    bool isAutoExpandAll() const { return m_autoExpandAll; }
    // Expands every row now and after every reset of the model and every
    // insert.
    void setIsAutoExpandAll(bool autoExpand);
    // Every row has been expanded by the auto-expansion and none collapsed
    // or added unexpanded since: expanding all again would change nothing
    // (and cost a layout of every row).
    bool isAllExpanded() const { return m_allExpanded; }

    void setModel(QAbstractItemModel *model) override;
    void reset() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void updateGeometries() override;

private:
    void placeScrollbar();
    void syncScrollbar();

    void expandEverything();

    QScrollBar *m_orvScrollbar;
    bool m_autoExpandAll = false;
    bool m_allExpanded = false;
};
