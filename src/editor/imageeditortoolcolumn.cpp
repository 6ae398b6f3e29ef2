// The picture editor's tool column: seven buttons at the window's right
// edge, the pop-ups they open on hover, and the pen and text settings the
// window remembers between pictures.

#include "canvas/erasermenu.h"
#include "canvas/imageviewer.h"
#include "editor/edittool.h"
#include "editor/imageeditor.h"
#include "hub/textbyid.h"

#include "boardtoolpen.h"
#include "fontboxinim.h"
#include "orvcolorpickerwidget.h"
#include "orvmenu.h"
#include "orvpainter.h"
#include "orvsettings.h"
#include "orvtrack.h"
#include "orvutilsstyle.h"

#include <QAction>
#include <QButtonGroup>
#include <QCursor>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The marker's pen settings are kept apart from every other shape's.
constexpr int kMarkerShape = 15;
// Initial remembered colour of the pen, marker and text records. It stays there until a slot saves
// the colour selected in a box or a picker delivers one.
const QColor kStartColor(QStringLiteral("#F33B1F"));

} // namespace

// Appends one button to the tool column, so the order of the calls is the order from top to
// bottom. m_painterToolWidget and its layout must already exist. Each call takes up 61 pixels, 46
// for the button and 15 for the gap below it; the fixed height of the column has to follow when a
// button is added or removed.
QPushButton *ImageEditor::toolButton(const QString &name, const QKeySequence &key,
                                     const QString &tip, void (ImageEditor::*slot)())
{
    auto *button = new QPushButton(m_painterToolWidget);
    if (!name.isEmpty())
        button->setObjectName(name);
    button->setFixedSize(46, 46);
    button->setCursor(Qt::ArrowCursor);
    // A button without a shortcut shows the bare tip; the others append the keys, such as
    // "(Ctrl+P)". The shortcut clicks the button, so keyboard and mouse end in the same slot.
    if (key.isEmpty()) {
        button->setToolTip(tip);
    } else {
        button->setShortcut(key);
        button->setToolTip(tip
                           + QStringLiteral("(%1)").arg(key.toString(QKeySequence::PortableText)));
    }
    connect(button, &QPushButton::clicked, this, slot);
    // The cast holds only because initPainterToolBar() gives the column a QVBoxLayout; another
    // layout class there would make it undefined behaviour.
    auto *layout = static_cast<QVBoxLayout *>(m_painterToolWidget->layout());
    layout->addWidget(button);
    layout->addSpacing(15);
    return button;
}

// Builds the column first, then the pop-ups, and lists the pop-ups last, when they all exist. The
// event filters go onto the buttons before their boxes are created; until then boxOfButton() finds
// a null box and eventFilter() passes the event on.
void ImageEditor::initPainterToolBar()
{
    m_buttonGroup = new QButtonGroup(this);
    // Checking one button of the group unchecks the others, so each tool slot only has to check
    // its own button.
    m_buttonGroup->setExclusive(true);
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    m_painterToolWidget = new QWidget(this);
    m_painterToolWidget->setObjectName(QStringLiteral("painterToolWidget"));
    m_painterToolWidget->setLayout(layout);
    // All seven buttons with their spacings: 7 x (46 + 15).
    m_painterToolWidget->setFixedSize(46, 427);

    m_selectBtn
            = toolButton(QStringLiteral("selectBtnLasso"), QKeySequence(QStringLiteral("Ctrl+M")),
                         textById("ID_SelectMove_And"), &ImageEditor::selectBtnSlot);
    m_penBtn = toolButton(QString(), QKeySequence(QStringLiteral("Ctrl+P")),
                          textById("ID_PaintBrush"), &ImageEditor::penBtnSlot);
    m_penBtn->setContentsMargins(10, 10, 10, 10);
    // Named for the style sheet only: the client's buttons have no names.
    m_penBtn->setProperty("toolName", QStringLiteral("pen"));
    m_eraserBtn = toolButton(QStringLiteral("eraserBtn"), QKeySequence(QStringLiteral("Ctrl+E")),
                             textById("ID_Eraser"), &ImageEditor::eraserBtnSlot);
    m_textBtn = toolButton(QString(), QKeySequence(QStringLiteral("Ctrl+T")),
                           textById("ID_TextBox_tool"), &ImageEditor::textBtnSlot);
    m_textBtn->setContentsMargins(10, 10, 10, 10);
    m_textBtn->setProperty("toolName", QStringLiteral("text"));
    m_loadImageBtn
            = toolButton(QStringLiteral("m_loadImageBtn"), QKeySequence(QStringLiteral("Ctrl+L")),
                         textById("ID_LoadImage"), &ImageEditor::loadImageBtnSlot);
    m_shotBtn = toolButton(QStringLiteral("m_shotBtn"), QKeySequence(QStringLiteral("Ctrl+Alt+X")),
                           textById("ID_Screenshot"), &ImageEditor::shotBtnSlot);
    m_deleteBtn = toolButton(QStringLiteral("m_deleteBtn"), QKeySequence(), textById("ID_Delete"),
                             &ImageEditor::deleteBtnSlot);
    // Only the tools that stay active are checkable and join the group. Loading, capturing and
    // deleting are single actions and leave the checked tool button as it is.
    for (QPushButton *b : { m_selectBtn, m_penBtn, m_eraserBtn, m_textBtn }) {
        b->setCheckable(true);
        m_buttonGroup->addButton(b);
        b->installEventFilter(this);
    }
    // Filtered for its hover menu although it is not in the group.
    m_shotBtn->installEventFilter(this);
    // The client's global capture shortcut, only while a picture is shown.
    connect(OrvSettings::instance(), &OrvSettings::screenShotShortcutSignal, this,
            &ImageEditor::onScreenShotShortcut);

    auto dropDown = [this](OrvMenuType type) {
        auto *menu = new OrvMenu(type);
        menu->setItemMargins(16, 0, 16, 0);
        return menu;
    };
    OrvMenu *selectMenu = dropDown(OrvMenuType(4));
    // SLOT() matches by name at run time: renaming the slot still compiles, but the menu entry
    // then does nothing.
    selectMenu->addAction(textById("ID_FrameSelection"), this, SLOT(onFrameSelect()))->setData(0);
    selectMenu->addAction(textById("ID_FreeSelection"), this, SLOT(onFreeSelect()))->setData(1);
    selectMenu->setArrowSize(QSize(0, 0));
    // From here on the widget returned by carpace() is the one that is placed, shown and hidden,
    // not the OrvMenu itself.
    m_selectMenu = selectMenu->carpace(this);
    selectMenu->setArrow(Qt::AlignBottom, (selectMenu->width() - 0) / 2);
    m_selectMenu->adjustSize();
    m_selectMenu->hide();
    m_selectMenu->installEventFilter(this);

    const bool newLook = OrvSettings::instance()
                                 ->getBackgroundConfig(QStringLiteral("EnableKSB4"), true)
                                 .toBool();
    m_penBox = new FontBoxInIm(true, Qt::RightArrow, newLook, this, true, false, false, true);
    m_penBox->setShape(0);
    m_penBox->setSize(1);
    m_penBox->setColor(4);
    // Pen and marker start with equal values but are separate records, so a later change to one
    // leaves the other alone. The size repeats the setSize(1) above.
    m_penProperty = { kStartColor, Qt::transparent, 1 };
    m_markerProperty = { kStartColor, Qt::transparent, 1 };
    m_penBox->hide();
    // Connected after the starting values are set, so setting them cannot run the slots, which
    // would switch the edit tool to the pen.
    connect(m_penBox, &FontBoxInIm::lineStyleChange, this, &ImageEditor::onPenPropertyChange);
    connect(m_penBox, &FontBoxInIm::sizeChanged, this, &ImageEditor::onPenPropertyChange);
    connect(m_penBox, &FontBoxInIm::shapeChanged, this, &ImageEditor::onShapeTypeChange);
    connect(m_penBox, &FontBoxInIm::colorChanged, this, &ImageEditor::onPenColorChange);
    m_penBox->setRelatedButton(m_penBtn, true);
    m_penBox->installEventFilter(this);
    // Reference height, against which onShapeTypeChange() detects that the box has grown or
    // shrunk.
    m_penBoxHeight = m_penBox->height();

    m_penColorPicker = new OrvColorPickerWidget(1.0, this, false);
    m_penColorPicker->hide();
    connect(m_penColorPicker, &OrvColorPickerWidget::colorFinish, this,
            &ImageEditor::penColorPickFinish);
    m_penBox->setColorPickWidgetView(m_penColorPicker);
    m_penColorPicker->installEventFilter(this);

    m_eraserMenu = new EraserMenu(this, Qt::RightArrow);
    m_eraserMenu->setEraserType(EraserType(1));
    // Connected after the starting type is set, so that call does not reach m_editTool.
    connect(m_eraserMenu, &EraserMenu::eraserChanged, this, &ImageEditor::eraserSateChange);
    m_eraserMenu->hide();

    m_textBox = new FontBoxInIm(false, Qt::RightArrow, false, this, true, false, false, true);
    m_textBox->setSize(2);
    m_textBox->setColor(4);
    m_textProperty = { kStartColor, Qt::transparent, 0 };
    m_textBox->hide();
    // A new text size runs the same slot as a click on the button, so it also makes text the
    // active tool.
    connect(m_textBox, &FontBoxInIm::sizeChanged, this, &ImageEditor::textBtnSlot);
    connect(m_textBox, &FontBoxInIm::colorChanged, this, &ImageEditor::onTextColorChange);
    connect(m_textBox, &FontBoxInIm::textFontSizeSettingChanged, this,
            &ImageEditor::onTextFontSizeSettingChanged);
    m_textBox->setRelatedButton(m_textBtn, true);
    m_textBox->installEventFilter(this);

    m_textColorPicker = new OrvColorPickerWidget(1.0, this, false);
    m_textColorPicker->hide();
    connect(m_textColorPicker, &OrvColorPickerWidget::colorFinish, this,
            &ImageEditor::textColorPickFinish);
    m_textBox->setColorPickWidgetView(m_textColorPicker);
    m_textColorPicker->installEventFilter(this);

    OrvMenu *shotMenu = dropDown(OrvMenuType(2));
    shotMenu->addAction(textById("ID_Screenshot"), this, SLOT(onMenuShot()));
    shotMenu->addAction(textById("ID_ScreenshotHide"), this, SLOT(onMenuShotWithHide()));
    shotMenu->setArrowSize(QSize(0, 0));
    m_shotMenu = shotMenu->carpace(this);
    shotMenu->setArrow(Qt::AlignBottom, (shotMenu->width() - 0) / 2);
    m_shotMenu->adjustSize();
    m_shotMenu->hide();
    m_shotMenu->installEventFilter(this);

    // Entering a button hides the other entries of this list. A new hover pop-up needs a place
    // here as well as in boxOfButton(), or it stays open beside the next one.
    m_popups = { m_penBox, m_textBox, m_shotMenu, m_eraserMenu, m_selectMenu };
}

// Maps a hover button to its pop-up. Null means that the object opens none, which is how
// eventFilter() tells these buttons from the other objects it watches.
QWidget *ImageEditor::boxOfButton(QObject *button) const
{
    if (button == m_penBtn)
        return m_penBox;
    if (button == m_textBtn)
        return m_textBox;
    if (button == m_shotBtn)
        return m_shotMenu;
    if (button == m_selectBtn)
        return m_selectMenu;
    if (button == m_eraserBtn)
        return m_eraserMenu;
    return nullptr;
}

// Opens a button's pop-up on entering and closes it with a delay on leaving. The event always goes
// on to the base class and is not swallowed, so the buttons keep their own hover and focus
// behaviour.
bool ImageEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (QWidget *box = boxOfButton(watched)) {
        auto *button = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Enter:
            for (QWidget *popup : qAsConst(m_popups)) {
                if (popup != box)
                    popup->hide();
            }
            // Hidden while it is moved, so it does not visibly jump, then raised above the
            // siblings it overlaps.
            box->hide();
            adjustBoxPos(box, button);
            box->show();
            box->raise();
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
        case QEvent::FocusOut: {
            // Puts the remembered settings back into the box, dropping any selection there that
            // was not saved through a slot.
            if (box == m_penBox)
                hidenPenSelecorSettingColor();
            else if (box == m_textBox)
                hidenTextSelecorSettingColor();
            // Either widget may be destroyed before the timer fires; the guards then turn null.
            // Passing this as context cancels the call if the editor itself goes.
            const QPointer<QWidget> boxGuard(box);
            const QPointer<QWidget> buttonGuard(button);
            // The delay gives the cursor time to travel from the button to the box. boxHide() then
            // decides by where the cursor really is.
            QTimer::singleShot(100, this, [this, boxGuard, buttonGuard] {
                if (boxGuard && buttonGuard)
                    boxHide(boxGuard, buttonGuard);
            });
            break;
        }
        default:
            break;
        }
    } else if ((watched == m_shotMenu || watched == m_selectMenu)
               && event->type() == QEvent::Leave) {
        // Leaving one of these two menus closes it at once, with no delay and no look at the
        // cursor position.
        static_cast<QWidget *>(watched)->hide();
    }
    return QWidget::eventFilter(watched, event);
}

// Centres the box vertically on the button and puts its right edge against the button's left edge.
// With a 46 pixel button centred at x = 1000 and a box 200 wide, the box centre is 1000 - 123 =
// 877, so the box covers 777 to 977, where the button begins.
void ImageEditor::adjustBoxPos(QWidget *box, QWidget *button)
{
    const QPoint centre = button->mapToGlobal(button->rect().center());
    const int x = centre.x() - (button->width() + box->width()) / 2;
    QRect geometry = box->geometry();
    // The result is in the editor's coordinates, so the box has to be a direct child of the
    // editor.
    geometry.moveCenter(mapFromGlobal(QPoint(x, centre.y())));
    if (button == m_eraserBtn)
        geometry.translate(-5, 0);
    box->setGeometry(geometry);
}

// Hides the box unless the cursor is over it or its button at this moment, so moving from one to
// the other keeps it open.
void ImageEditor::boxHide(QWidget *box, QWidget *button)
{
    const QPoint cursor = QCursor::pos();
    const auto under = [&cursor](QWidget *w) {
        const QWidget *parent = w->parentWidget();
        // geometry() is relative to the parent, so the cursor is mapped there first; a widget
        // without a parent uses global coordinates.
        const QPoint local = parent ? parent->mapFromGlobal(cursor) : cursor;
        return w->geometry().contains(local);
    };
    if (!under(box) && !under(button))
        box->hide();
}

// Repeats the selection mode last chosen from the menu; until one is chosen that is frame
// selection.
void ImageEditor::selectBtnSlot()
{
    if (m_freeSelect)
        onFreeSelect();
    else
        onFrameSelect();
}

void ImageEditor::onFrameSelect()
{
    m_freeSelect = false;
    // Event names are fixed literals, unlike the tips from textById(), so they do not change with
    // the interface language.
    trackToolClick(QStringLiteral("选择&移动"));
    m_selectBtn->setProperty("clsName", QString());
    m_selectBtn->setChecked(true);
    // Qt does not re-evaluate style sheet rules when a dynamic property changes, so the new
    // clsName shows only after a repolish.
    OrvUtils::repolish(m_selectBtn);
    m_editTool->frameSelect();
    // Checked again so that the button ends up checked whatever frameSelect() did to the group.
    m_selectBtn->setChecked(true);
}

void ImageEditor::onFreeSelect()
{
    m_freeSelect = true;
    trackToolClick(QStringLiteral("自由选择"));
    m_selectBtn->setProperty("clsName", QStringLiteral("lasso"));
    m_selectBtn->setChecked(true);
    OrvUtils::repolish(m_selectBtn);
    m_editTool->freeSelect();
    m_selectBtn->setChecked(true);
}

// Chooses the record by the shape now selected in the pen box and returns a reference, so callers
// write straight into it. After a shape change it already means the new shape's record.
ImageEditor::PainterPenProperty &ImageEditor::currentPenProperty()
{
    return m_penBox->getSelectedShape() == kMarkerShape ? m_markerProperty : m_penProperty;
}

void ImageEditor::saveCurrentPainterPenProperty()
{
    PainterPenProperty &property = currentPenProperty();
    property.color = m_penBox->getSelectedColor();
    property.size = m_penBox->getSelectedSize();
}

void ImageEditor::saveCustomColor(QColor color)
{
    currentPenProperty().customColor = color;
}

// Common end of the pen actions: click, size, line style, colour and shape. It first copies the
// box's colour and size into the current record, so callers must update the box before calling;
// otherwise stale values overwrite the record.
void ImageEditor::penBtnSlot()
{
    trackToolClick(QStringLiteral("画笔"));
    saveCurrentPainterPenProperty();
    m_editTool->penTool(m_penBox);
    m_penBtn->setChecked(true);
}

void ImageEditor::onPenPropertyChange()
{
    OrvTrack::instance()->setAutoSelectTool(true);
    penBtnSlot();
}

// Loads the new shape's remembered settings into the box before penBtnSlot() saves the box again.
// In the reverse order, switching from a red pen to a yellow marker would store red as the
// marker's colour.
void ImageEditor::onShapeTypeChange()
{
    OrvTrack::instance()->setAutoSelectTool(true);
    // A copy, not a reference: should one of the setters below emit a change signal, the slot
    // would write into the record while it is being read.
    const PainterPenProperty property = currentPenProperty();
    m_penBox->setSelectedColor(property.color);
    m_penBox->updataMorebuttonColor(property.customColor, false);
    m_penBox->setSelectedSize(property.size);
    penBtnSlot();
    // The box is centred on its button, so a new height needs a new position: growing from 300 to
    // 340 moves the top up by 20 and the bottom down by 20.
    if (m_penBox->height() != m_penBoxHeight) {
        m_penBoxHeight = m_penBox->height();
        for (QWidget *popup : qAsConst(m_popups)) {
            if (popup != m_penBox)
                popup->hide();
        }
        adjustBoxPos(m_penBox, m_penBtn);
    }
}

void ImageEditor::showColorPicker(OrvColorPickerWidget *picker, FontBoxInIm *box,
                                  const QColor &starting)
{
    const QPoint boxTopLeft = box->mapToGlobal(QPoint(0, 0));
    // Left of the box with a gap of 5, its bottom 5 above the box's. For a box at (500, 300) of
    // height 200 and a picker of 180 x 150 this gives (315, 345), so the picker ends at 495 and
    // the box at 500.
    const QPoint at(boxTopLeft.x() - picker->width() - 5,
                    boxTopLeft.y() + box->height() - picker->height() - 5);
    picker->setCurrentSeleteColor(starting);
    box->updataMorebuttonColor(starting, false);
    picker->move(picker->parentWidget() ? picker->parentWidget()->mapFromGlobal(at) : at);
    picker->show();
    picker->raise();
    picker->setVisible(true);
}

// An ordinary colour closes the picker and applies at once. The "more colours" entry toggles the
// picker instead: a second click closes it and leaves the colour alone.
void ImageEditor::onPenColorChange(int id)
{
    if (id != OrvFontWidget::MoreColorsIndex) {
        m_penColorPicker->hide();
        penBtnSlot();
        return;
    }
    if (!m_penColorPicker)
        return;
    if (m_penColorPicker->isVisible()) {
        m_penColorPicker->hide();
        return;
    }
    const QColor origin = m_penBox->getOriginCheckSeletedColor();
    // A fully transparent origin colour counts as none, and the picker then starts from the
    // selected colour.
    const QColor starting = origin.alpha() == 0 ? m_penBox->getSelectedColor() : origin;
    showColorPicker(m_penColorPicker, m_penBox, starting);
    // Stored before anything is picked, so that restoring the box later shows the same colour on
    // its "more colours" button.
    saveCustomColor(starting);
    penBtnSlot();
}

void ImageEditor::penColorPickFinish(QColor color)
{
    // A pick that arrives after the box was closed and another tool chosen is dropped; otherwise
    // it would switch back to the pen.
    if (m_penBox->isHidden() && !m_penBtn->isChecked())
        return;
    PainterPenProperty &property = currentPenProperty();
    property.customColor = color;
    property.color = color;
    m_penBox->updataMorebuttonColor(color, false);
    m_penBox->updataPenBtnColorRect(color);
    // Must precede penBtnSlot(), which reads the selected colour back from the box into the
    // record.
    m_penBox->setSelectedColor(color);
    penBtnSlot();
}

void ImageEditor::hidenPenSelecorSettingColor()
{
    m_penBox->resetColor();
    const PainterPenProperty property = currentPenProperty();
    m_penBox->setSelectedColor(property.color);
    m_penBox->updataMorebuttonColor(property.customColor, false);
    m_penBox->setSelectedSize(property.size);
}

// Follows a tool change on the canvas: if the new tool is in pen mode, the box takes over its
// shape and the pen button becomes the checked one. Without a painter or tool, or in another mode,
// nothing changes.
void ImageEditor::onBoardToolNewChanged()
{
    OrvPainterBase::OrvPainter *painter = m_viewer->getPainter();
    BoardToolBase *tool = painter ? painter->currentTool() : nullptr;
    if (!tool || tool->getPaintMode() != Board::PenMode)
        return;
    if (const BoardToolPen *pen = tool->toPen()) {
        m_penBox->updateTool(pen->getShapeType());
        m_penBox->updateButtonImages();
    }
    OrvTrack::instance()->setAutoSelectTool(true);
    penBtnSlot();
}

void ImageEditor::eraserBtnSlot()
{
    trackToolClick(QStringLiteral("橡皮"));
    m_editTool->eraserTool(m_eraserMenu);
    m_eraserBtn->setChecked(true);
}

// Choosing a type also checks the eraser button, which unchecks the other tools through the group.
void ImageEditor::eraserSateChange(EraserType type)
{
    m_eraserBtn->setChecked(true);
    m_editTool->eraserTypeChanged(type);
}

// Only the colour is remembered here; the text size stays in the box, which is handed to the edit
// tool.
void ImageEditor::textBtnSlot()
{
    trackToolClick(QStringLiteral("文字"));
    m_textProperty.color = m_textBox->getSelectedColor();
    m_editTool->textTool(m_textBox);
    m_textBtn->setChecked(true);
}

// Works like onPenColorChange(), but texts have a single record, so no shape decides where the
// colour goes.
void ImageEditor::onTextColorChange(int id)
{
    if (id != OrvFontWidget::MoreColorsIndex) {
        m_textColorPicker->hide();
        textBtnSlot();
        return;
    }
    if (!m_textColorPicker)
        return;
    if (m_textColorPicker->isVisible()) {
        m_textColorPicker->hide();
        return;
    }
    const QColor origin = m_textBox->getOriginCheckSeletedColor();
    const QColor starting = origin.alpha() == 0 ? m_textBox->getSelectedColor() : origin;
    showColorPicker(m_textColorPicker, m_textBox, starting);
    m_textProperty.customColor = starting;
    textBtnSlot();
}

void ImageEditor::textColorPickFinish(QColor color)
{
    // As with the pen, a late pick must not bring the text tool back once its box is closed and
    // another tool is checked.
    if (m_textBox->isHidden() && !m_textBtn->isChecked())
        return;
    m_textProperty.customColor = color;
    m_textProperty.color = color;
    m_textBox->setSelectedColor(color);
    m_textBox->updataMorebuttonColor(color, false);
    m_textBox->updataPenBtnColorRect(color);
    textBtnSlot();
}

// Restores colours only, since textBtnSlot() saves no size that could be put back.
void ImageEditor::hidenTextSelecorSettingColor()
{
    m_textBox->resetColor();
    m_textBox->setSelectedColor(m_textProperty.color);
    m_textBox->updataMorebuttonColor(m_textProperty.customColor, false);
}

void ImageEditor::onTextFontSizeSettingChanged()
{
    m_editTool->textFontSizeChanged();
}

// Leaves the checked button unchanged, as capturing is not a lasting tool. The global shortcut
// ends here too.
void ImageEditor::shotBtnSlot()
{
    trackToolClick(QStringLiteral("截图"));
    m_editTool->shot();
}

void ImageEditor::onScreenShotShortcut()
{
    // Before any picture there is no board to capture into; a closed
    // editor has nothing to capture for.
    if (!isVisible() || !m_viewer->getPainter())
        return;
    shotBtnSlot();
}

void ImageEditor::onMenuShot()
{
    m_editTool->menuShot();
}

void ImageEditor::onMenuShotWithHide()
{
    m_editTool->menuShotWithHide();
}

void ImageEditor::deleteBtnSlot()
{
    trackToolClick(QStringLiteral("删除"));
    m_editTool->deleteSelected();
}

void ImageEditor::loadImageBtnSlot()
{
    trackToolClick(QStringLiteral("本地图片"));
    m_editTool->loadImage();
}
