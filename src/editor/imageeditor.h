#pragma once

#include "orvcommon_export.h"

#include "boardtypes.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class EditTool;
class EraserMenu;
class FontBoxInIm;
class ImageViewer;
class OrvColorPickerWidget;
class OrvMenu;
class QButtonGroup;
class QLabel;
class QPushButton;

// The picture editing window: one picture on the annotation canvas with
// selection, pen, eraser and text tools in a column at its right edge,
// zoom and output buttons in its foot bar. Finishing copies the edited
// picture to the clipboard. One instance, created by instance(); closing
// only hides it, so the pen and text settings carry over to the next
// picture.
class ORVCOMMON_EXPORT ImageEditor : public QWidget
{
    Q_OBJECT
public:
    static QPointer<ImageEditor> instance();
    static void release();
    ~ImageEditor() override;

    // fromIm: opened from the messaging module; otherwise, with a parent,
    // the editor becomes a tool window of parent and offers no share.
    void showImage(QString name, const QPixmap &pixmap, bool fromIm, QWidget *parent);
    // The page the editor was opened from, named in every usage event.
    void setEntrancePage(QString page);

    void initUi();
    void initTitleBar();
    void initContentWidget();
    void initToolBar();
    void initPainterToolBar();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

protected Q_SLOTS:
    void minBtnSlot();
    void maxBtnSlot();
    void closeBtnSlot();
    void onRestore();
    void onAdapt();
    void onZoomout();
    void onZoomin();
    void onRotate();
    void onShare();
    void onSave();
    void onSaveToCloud();
    void finishBtnSlot();
    void setRestoreBtnVisible(bool flag);
    void adjustRestoreButton();
    void adjustZoomButton();
    void onShotFinished();
    void onShotCanceled();

    // The tool column.
    void selectBtnSlot();
    void onFrameSelect();
    void onFreeSelect();
    void penBtnSlot();
    void onPenPropertyChange();
    void onShapeTypeChange();
    void onPenColorChange(int id);
    void penColorPickFinish(QColor color);
    void eraserBtnSlot();
    void eraserSateChange(EraserType type);
    void textBtnSlot();
    void onTextColorChange(int id);
    void textColorPickFinish(QColor color);
    void shotBtnSlot();
    void onMenuShot();
    void onMenuShotWithHide();
    void onTextFontSizeSettingChanged();
    void deleteBtnSlot();
    void loadImageBtnSlot();
    void onBoardToolNewChanged();

private:
    ImageEditor();

    // What the window remembers of one kind of pen, or of texts.
    struct PainterPenProperty
    {
        QColor color = Qt::transparent;
        QColor customColor = Qt::transparent;
        int size = 0;
    };

    bool isMovable(const QPoint &point) const;
    void installFrameless();
    void adjustDialogSize();
    void trackToolClick(QString toolName);
    QVariantMap trackFields() const;
    void onSaveSuccess();
    void onScreenShotShortcut();

    void adjustBoxPos(QWidget *box, QWidget *button);
    void boxHide(QWidget *box, QWidget *button);
    void saveCurrentPainterPenProperty();
    void saveCustomColor(QColor color);
    void hidenPenSelecorSettingColor();
    void hidenTextSelecorSettingColor();
    PainterPenProperty &currentPenProperty();
    QPushButton *toolButton(const QString &name, const QKeySequence &key, const QString &tip,
                            void (ImageEditor::*slot)());
    // Places picker beside box and shows it; starting is the colour it
    // begins with.
    void showColorPicker(OrvColorPickerWidget *picker, FontBoxInIm *box, const QColor &starting);
    QWidget *boxOfButton(QObject *button) const;

    static QPointer<ImageEditor> m_pInstance;

    QWidget *m_titleBar = nullptr;
    ImageViewer *m_viewer = nullptr;
    QWidget *m_footBar = nullptr;
    QWidget *m_painterToolWidget = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_minBtn = nullptr;
    QPushButton *m_maxBtn = nullptr;
    QPushButton *m_btnRestore = nullptr;
    QPushButton *m_btnAdapt = nullptr;
    QPushButton *m_btnZoomout = nullptr;
    QPushButton *m_btnZoomin = nullptr;
    QPushButton *m_finishBtn = nullptr;
    QPushButton *m_btnShare = nullptr;
    QString m_imageName;
    QPixmap m_pixmap;
    EditTool *m_editTool = nullptr;
    bool m_fromIm = false;
    QPointer<QWidget> m_parent;
    QList<QWidget *> m_popups;
    QString m_entrancePage;
    bool m_shown = false;

    // The tool column.
    QButtonGroup *m_buttonGroup = nullptr;
    QPushButton *m_selectBtn = nullptr;
    QWidget *m_selectMenu = nullptr;
    QPushButton *m_penBtn = nullptr;
    FontBoxInIm *m_penBox = nullptr;
    OrvColorPickerWidget *m_penColorPicker = nullptr;
    QPushButton *m_eraserBtn = nullptr;
    EraserMenu *m_eraserMenu = nullptr;
    QPushButton *m_textBtn = nullptr;
    FontBoxInIm *m_textBox = nullptr;
    OrvColorPickerWidget *m_textColorPicker = nullptr;
    QPushButton *m_loadImageBtn = nullptr;
    QPushButton *m_shotBtn = nullptr;
    QWidget *m_shotMenu = nullptr;
    QPushButton *m_deleteBtn = nullptr;
    bool m_freeSelect = false;
    int m_penBoxHeight = 0;
    PainterPenProperty m_penProperty;
    PainterPenProperty m_markerProperty;
    PainterPenProperty m_textProperty;
};
