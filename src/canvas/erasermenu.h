#pragma once

#include "orvcommon_export.h"

#include "boardtypes.h"

#include <QWidget>

class QButtonGroup;
class QToolButton;

// The eraser's size menu: a small speech-bubble popup with a clear-all
// button and three sizes. Picking one emits eraserChanged and hides the
// menu; so does the mouse leaving it. The host places and shows it next to
// its eraser button and builds its eraser from getEraserType.
class ORVCOMMON_EXPORT EraserMenu : public QWidget
{
    Q_OBJECT
public:
    // arrow is the side the bubble points to: Qt::RightArrow points right,
    // anything else down.
    explicit EraserMenu(QWidget *parent = nullptr, Qt::ArrowType arrow = Qt::DownArrow);
    ~EraserMenu() override;

    // The size last picked or set (clear-all is never kept).
    EraserType getEraserType();
    // Checks the button of a size; emits nothing.
    void setEraserType(EraserType type);

Q_SIGNALS:
    void eraserChanged(EraserType type);

protected:
    void paintEvent(QPaintEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QToolButton *addButton(QButtonGroup *group, const QString &name, EraserType type,
                           const QString &image, const QString &activeImage);
    void onPicked(EraserType type);

    // Small until a size is set or picked; no button is checked then.
    EraserType m_type = EraserType(0);
    Qt::ArrowType m_arrow;
    QToolButton *m_smallButton = nullptr;
    QToolButton *m_mediumButton = nullptr;
    QToolButton *m_largeButton = nullptr;
    QToolButton *m_clearButton = nullptr;
};
