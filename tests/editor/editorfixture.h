#pragma once

#include "editor/imageeditor.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVector>

class FontBoxInIm;
class ImageViewer;
class QPushButton;

namespace OrvPainterBase {
class OrvPainter;
}

// The picture editor opened as the image windows open it, with what its
// tests reach for: the canvas and its board, the seven tool buttons in
// their order, the font boxes, and the protected slots by name.
class EditorFixture
{
public:
    enum Tool { Select, Pen, Eraser, Text, Load, Shot, Delete };

    // A 640 x 400 picture, grey with a red square in its middle.
    static QPixmap samplePicture(const QSize &size = QSize(640, 400));

    // Opens the editor's instance on picture (made anew when there was
    // none) and waits until it is shown.
    bool open(const QString &name = QStringLiteral("photo.png"),
              const QPixmap &picture = samplePicture(), bool fromIm = true,
              QWidget *parent = nullptr);

    ImageEditor *editor() const { return m_editor; }
    ImageViewer *viewer() const;
    OrvPainterBase::OrvPainter *board() const;
    QPushButton *button(Tool tool) const;
    QPushButton *footButton(const QString &name) const;
    FontBoxInIm *penBox() const;
    FontBoxInIm *textBox() const;
    bool invoke(const char *slot) const;

    // A stroke across the board, in the viewer's viewport coordinates.
    void drawStroke(const QVector<QPoint> &path) const;
    // Paint mode of the board's current tool; -1 without one.
    int toolMode() const;

private:
    QPointer<ImageEditor> m_editor;
};
