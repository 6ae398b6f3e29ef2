/*
 * Opens the editor for a test and finds its parts by object name, type or child order. open() has
 * to come first, since it fills the pointer that the lookups go through. Each lookup searches the
 * live widgets again, so nothing is kept from an editor that has been released.
 */
#include "editorfixture.h"

#include "canvas/imageviewer.h"

#include "fontboxinim.h"
#include "orvpainter.h"
#include "pointerinput.h"

#include <QPainter>
#include <QPushButton>
#include <QtTest>

// At 640 x 400 the red part is 160 x 100 at (240, 150), which leaves 3/8 free on each side.
QPixmap EditorFixture::samplePicture(const QSize &size)
{
    QPixmap picture(size);
    picture.fill(QColor(200, 200, 200));
    QPainter p(&picture);
    p.fillRect(
            QRect(QPoint(0, 0), size / 4).translated(size.width() * 3 / 8, size.height() * 3 / 8),
            Qt::red);
    return picture;
}

bool EditorFixture::open(const QString &name, const QPixmap &picture, bool fromIm, QWidget *parent)
{
    m_editor = ImageEditor::instance();
    m_editor->showImage(name, picture, fromIm, parent);
    return QTest::qWaitForWindowExposed(m_editor.data());
}

ImageViewer *EditorFixture::viewer() const
{
    return m_editor->findChild<ImageViewer *>(QStringLiteral("imageViewer"));
}

OrvPainterBase::OrvPainter *EditorFixture::board() const
{
    return viewer()->getPainter();
}

// The enum value is an index into the column's direct children, so Tool must keep their order.
// value() gives null past the end.
QPushButton *EditorFixture::button(Tool tool) const
{
    auto *column = m_editor->findChild<QWidget *>(QStringLiteral("painterToolWidget"));
    return column->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly).value(tool);
}

QPushButton *EditorFixture::footButton(const QString &name) const
{
    return m_editor->findChild<QPushButton *>(name);
}

FontBoxInIm *EditorFixture::penBox() const
{
    const QList<FontBoxInIm *> boxes = m_editor->findChildren<FontBoxInIm *>();
    for (FontBoxInIm *box : boxes) {
        // Both font boxes have the same class; only the mode tells them apart.
        if (box->isPenMode())
            return box;
    }
    return nullptr;
}

FontBoxInIm *EditorFixture::textBox() const
{
    const QList<FontBoxInIm *> boxes = m_editor->findChildren<FontBoxInIm *>();
    for (FontBoxInIm *box : boxes) {
        if (!box->isPenMode())
            return box;
    }
    return nullptr;
}

bool EditorFixture::invoke(const char *slot) const
{
    return QMetaObject::invokeMethod(m_editor.data(), slot);
}

void EditorFixture::drawStroke(const QVector<QPoint> &path) const
{
    // The drag goes to the board's viewport, so the points are mapped into its coordinates first.
    QWidget *target = board()->viewport();
    QVector<QPoint> onBoard;
    for (const QPoint &p : path)
        onBoard << target->mapFrom(viewer()->viewport(), p);
    PointerInput::drag(target, onBoard);
}

int EditorFixture::toolMode() const
{
    const BoardToolBase *tool = board() ? board()->currentTool() : nullptr;
    return tool ? int(tool->getPaintMode()) : -1;
}
