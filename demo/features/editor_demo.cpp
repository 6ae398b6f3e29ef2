/*
 * Registers two demo entries that load a painted sample picture into the shared ImageEditor; the
 * second also brings up the pen's settings. Both go through open(), which passes the picture to
 * the editor and returns it. The second entry then waits a moment and sends the pen button a
 * synthetic enter event.
 */
#include "demohost.h"

#include "editor/imageeditor.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

// A picture to edit: a worksheet with a drawing on it.
QPixmap worksheet()
{
    QPixmap picture(900, 600);
    QPainter p(&picture);
    QLinearGradient paper(0, 0, 0, 600);
    paper.setColorAt(0, QColor(255, 253, 240));
    paper.setColorAt(1, QColor(245, 240, 220));
    p.fillRect(picture.rect(), paper);
    p.setPen(QColor(180, 200, 230));
    // Draws 13 ruled lines, from y = 80 to y = 560; the next step, 600, is the picture's height
    // and ends the loop.
    for (int y = 80; y < 600; y += 40)
        p.drawLine(40, y, 860, y);
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPixelSize(28);
    p.setFont(font);
    p.drawText(QRect(40, 20, 820, 50), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Worksheet 3: the water cycle"));
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(120, 170, 230));
    // Without a pen the two shapes below get no outline. The first has its centre at (650, 330)
    // and radii 120 and 70, so it covers x 530 to 770 and y 260 to 400.
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(650, 330), 120, 70);
    p.setBrush(QColor(255, 200, 60));
    p.drawEllipse(QPoint(220, 250), 60, 60);
    return picture;
}

// Works on the one shared editor, so opening an entry again puts the sample into the same
// instance.
ImageEditor *open(DemoHost &host)
{
    ImageEditor *editor = ImageEditor::instance();
    editor->setEntrancePage(QStringLiteral("sample host"));
    editor->showImage(QStringLiteral("worksheet.png"), worksheet(), true, nullptr);
    host.log(QStringLiteral("editing worksheet.png; Done copies it to the clipboard"));
    return editor;
}

} // namespace

ORV_DEMO_ENTRY(QStringLiteral("Image editor"), QStringLiteral("Edit a picture"),
               [](DemoHost &host) { open(host); });
ORV_DEMO_ENTRY(QStringLiteral("Image editor"), QStringLiteral("Edit a picture: the pen settings"),
               [](DemoHost &host) {
                   // Held in a QPointer and also given to the timer as its context, so the delayed
                   // step is dropped if the editor is destroyed within the 100 ms.
                   QPointer<ImageEditor> editor = open(host);
                   // As when the pointer comes over the pen button.
                   QTimer::singleShot(100, editor, [editor] {
                       const QList<QPushButton *> buttons
                               = editor->findChild<QWidget *>(QStringLiteral("painterToolWidget"))
                                         ->findChildren<QPushButton *>();
                       for (QPushButton *b : buttons) {
                           // Buttons are told apart by their dynamic toolName property. One
                           // without it yields an empty string and is passed over.
                           if (b->property("toolName").toString() == QLatin1String("pen")) {
                               // sendEvent delivers before it returns, so the event can live on
                               // the stack; postEvent would need one on the heap.
                               QEvent enter(QEvent::Enter);
                               QApplication::sendEvent(b, &enter);
                           }
                       }
                   });
               });
