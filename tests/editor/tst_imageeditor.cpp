/*
 * Drives the picture editor through its buttons, slots and dialogs and checks what comes out:
 * board objects, clipboard, files, chat messages, settings and tracking events. init() prepares a
 * clean state before each case and data row, the case opens the editor through the fixture, and
 * cleanup() releases it. Settings, tracking and the temporary folder are shared by the whole run;
 * init() resets the first two, and the cases write the files they need. Helpers that answer a
 * blocking dialog must exist before the click or slot that opens it.
 */
#include "canvas/erasermenu.h"
#include "canvas/imageviewer.h"
#include "editor/imageeditor.h"

#include "boardtooleraser.h"
#include "boardtoolpen.h"
#include "boardtooltext.h"
#include "chatengine.h"
#include "editorfixture.h"
#include "extension.h"
#include "filedialoganswerer.h"
#include "fontboxinim.h"
#include "iimmgr.h"
#include "messageboxwatcher.h"
#include "model.h"
#include "orvcolorpickerwidget.h"
#include "orvmessagebox.h"
#include "orvpainter.h"
#include "orvsettings.h"
#include "orvtest.h"
#include "orvtrack.h"
#include "pickerfixture.h"
#include "pointerinput.h"
#include "sharepickeranswers.h"
#include "simplemessagepopup.h"

#include <QClipboard>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The window is a public field that starts null, so finishMessage() can change the answer between
// two runs of the same slot.
class ImManager : public IImMgr
{
public:
    QWidget *mainWindow() override { return window; }
    QWidget *window = nullptr;
};

// Keeps the order of the recorded events and passes over those that are not tool clicks, so a case
// can compare the end of the list with what it just did.
QStringList toolNames()
{
    QStringList names;
    const QList<OrvTrackEvent> events = OrvTrack::instance()->recentEvents();
    for (const OrvTrackEvent &e : events) {
        if (e.name == QLatin1String("ClickEditingPicturesPageToolBtn"))
            names << e.fields.value(QStringLiteral("tool_name")).toString();
    }
    return names;
}

// Searches the whole application and not just the editor, since a message may have no parent or
// the messaging window as its parent. Hidden ones count too, so a case deletes what it found
// before it expects another.
QList<SimpleMessagePopup *> popups(const QString &text)
{
    QList<SimpleMessagePopup *> found;
    const QList<QWidget *> all = QApplication::allWidgets();
    for (QWidget *w : all) {
        auto *popup = qobject_cast<SimpleMessagePopup *>(w);
        if (popup && popup->text() == text)
            found << popup;
    }
    return found;
}

} // namespace

// The picture editor over a 640 x 400 picture named photo.png, opened from
// the chat image preview (its entrance page), on the offscreen platform's
// 800 x 600 screen. Every case starts with a fresh editor and settings, in
// a temporary folder of its own.
class tst_ImageEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots as cases in this order. A slot ending in _data fills the
    // table for the one it names, and init() and cleanup() run around each row.
    void initTestCase();
    void init();
    void cleanup();

    void windowSize_data();
    void windowSize();
    void titleShownAsWritten_data();
    void titleShownAsWritten();
    void toolWindowOfAParent();
    void zoomButtons();
    void tooltipsAndColumn();
    void penDraws();
    void eraserAndItsMenu();
    void textTool();
    void selections();
    void insertPicture_data();
    void insertPicture();
    void deleteSelected();
    void captureIntoTheBoard();
    void captureShortcut();
    void rotate();
    void finishCopies_data();
    void finishCopies();
    void finishMessage();
    void temporaryNames_data();
    void temporaryNames();
    void outputsKeepTheirOwnFiles();
    void shareIntoAChat();
    void saveAs_data();
    void saveAs();
    void saveAsNotWritable();
    void saveAsFailingWriteKeepsTheOldFile();
    void shapeClassesKeepTheirSettings();
    void customColours();
    void popUpsOnHover();
    void settingsRememberedAcrossOpenings();
    void tracking();
    void deletedWhileADialogRuns_data();
    void deletedWhileADialogRuns();

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }

    // One folder for the whole run: files of an earlier case are still there in a later one.
    QTemporaryDir m_dir;
    EditorFixture f;
};

// Qt takes its temporary path from TMPDIR on Unix, so the editor's output lands below m_dir and
// can be checked there. The variable only names a path, so the folder is made first.
void tst_ImageEditor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir().mkpath(file(QStringLiteral("tmp")));
    qputenv("TMPDIR", QFile::encodeName(file(QStringLiteral("tmp"))));
}

// Messages can outlive the editor that showed them, and popups() would count them in the next
// case. Settings are reset before instance() makes the new editor, so it cannot start from values
// the last case left.
void tst_ImageEditor::init()
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (qobject_cast<SimpleMessagePopup *>(w))
            w->deleteLater();
    }
    // deleteLater() only posts an event; sending it here makes the widgets go before the case
    // begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OrvTest::resetSettings();
    OrvTrack::instance()->clearRecentEvents();
    ImageEditor::instance()->setEntrancePage(QStringLiteral("聊天图片预览页面"));
}

// Runs after a failed case as well. The model is closed because tracking() opens one, which a
// later case would otherwise find.
void tst_ImageEditor::cleanup()
{
    ImageEditor::release();
    Model::close();
}

void tst_ImageEditor::windowSize_data()
{
    // The picture, fitted into the screen if it is larger, is taken times 0.8, and the window is
    // at least 600 x 496. In the last row 0.8 x 504 is 403, under the minimum width, while the
    // height comes out at 499, just over the minimum.
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("window");

    QTest::newRow("small: the minimum") << QSize(100, 100) << QSize(600, 496);
    // 0.8 x 440 is only 352, so the height stays at the minimum.
    QTest::newRow("790 x 440: 0.8 of it") << QSize(790, 440) << QSize(632, 496);
    // Scaled into 800 x 504 first: 800 x 400.
    QTest::newRow("wider than the screen") << QSize(2000, 1000) << QSize(640, 496);
    // Scaled into 800 x 504: 504 x 504.
    QTest::newRow("taller than the screen") << QSize(1000, 1000) << QSize(600, 499);
}

void tst_ImageEditor::windowSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, window);
    QVERIFY(f.open(QStringLiteral("p.png"), EditorFixture::samplePicture(picture)));
    QCOMPARE(f.editor()->size(), window);
    // Centred with whole-number division: a window of 632 x 496 on 800 x 600 stands at (84, 52).
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(f.editor()->pos(),
             QPoint(screen.x() + (screen.width() - window.width()) / 2,
                    screen.y() + (screen.height() - window.height()) / 2));
}

void tst_ImageEditor::titleShownAsWritten_data()
{
    QTest::addColumn<QString>("name");
    // A picture's name is often a server's file name.
    QTest::newRow("bold and italics") << QStringLiteral("<b>Mia</b> & <i>Co</i>.png");
    QTest::newRow("a picture and a link")
            << QStringLiteral("<img src=\"x.png\"><a href=\"y\">z</a>.jpg");
    QTest::newRow("entities") << QStringLiteral("Tom &amp; Jerry &lt;3.png");
}

// By default QLabel guesses whether its text is rich, so a name with tags could be drawn as bold
// text or a link. The expected value is the name itself, character for character.
void tst_ImageEditor::titleShownAsWritten()
{
    QFETCH(QString, name);
    QVERIFY(f.open(name));
    QCOMPARE(OrvTest::shownText(f.editor()->findChild<QLabel *>(QStringLiteral("m_titleLabel"))),
             name);
}

void tst_ImageEditor::toolWindowOfAParent()
{
    // A parent deletes its children, and this one lives on the stack. The second opening takes the
    // editor away from it again before it goes.
    QWidget preview;
    preview.setWindowFlags(preview.windowFlags() | Qt::WindowStaysOnTopHint);
    preview.show();
    QVERIFY(f.open(QStringLiteral("p.png"), EditorFixture::samplePicture(), false, &preview));
    QCOMPARE(f.editor()->parentWidget(), &preview);
    QCOMPARE(f.editor()->windowType(), Qt::Tool);
    QVERIFY(f.editor()->windowFlags() & Qt::WindowStaysOnTopHint);
    // isHidden() asks about the button's own state; isVisible() would also be false if the editor
    // were not shown.
    QVERIFY(f.footButton(QStringLiteral("btnShare"))->isHidden());
    // From the messaging module again: on its own, with sharing.
    QVERIFY(f.open(QStringLiteral("p.png"), EditorFixture::samplePicture(), true, &preview));
    QCOMPARE(f.editor()->parentWidget(), nullptr);
    QCOMPARE(f.editor()->windowType(), Qt::Window);
    QVERIFY(!f.footButton(QStringLiteral("btnShare"))->isHidden());
    // Released, the next call makes a new one.
    ImageEditor::release();
    // The fixture's pointer is null at once, so release() deletes the editor directly and does not
    // wait for the event loop.
    QVERIFY(f.editor() == nullptr);
    QVERIFY(!ImageEditor::instance().isNull());
}

void tst_ImageEditor::zoomButtons()
{
    QVERIFY(f.open());
    QPushButton *restore = f.footButton(QStringLiteral("btnRestore"));
    QPushButton *adapt = f.footButton(QStringLiteral("btnAdapt"));
    QPushButton *zoomIn = f.footButton(QStringLiteral("btnZoomin"));
    QPushButton *zoomOut = f.footButton(QStringLiteral("btnZoomout"));
    QVERIFY(!restore->isHidden());
    QVERIFY(adapt->isHidden());
    QTest::mouseClick(restore, Qt::LeftButton);
    QCOMPARE(f.viewer()->getImageScale(), 1.0);
    QVERIFY(!restore->isEnabled());
    QVERIFY(!adapt->isHidden());
    // Clicks until the viewer reports the end, so the case does not depend on the size of a step.
    // The loop needs that state to turn false.
    while (f.viewer()->getZoominEnableState())
        QTest::mouseClick(zoomIn, Qt::LeftButton);
    QCOMPARE(f.viewer()->getImageScale(), 4.0);
    QVERIFY(!zoomIn->isEnabled());
    QVERIFY(restore->isEnabled());
    f.invoke("onAdapt");
    while (f.viewer()->getZoomoutEnableState())
        f.invoke("onZoomout");
    // 0.1 has no exact binary form and is reached in steps, so it is compared with a tolerance;
    // 1.0 and 4.0 are exact.
    QVERIFY(qFuzzyCompare(f.viewer()->getImageScale(), 0.1));
    QVERIFY(!zoomOut->isEnabled());
}

void tst_ImageEditor::tooltipsAndColumn()
{
    QVERIFY(f.open());
    QCOMPARE(f.button(EditorFixture::Shot)->toolTip(), QStringLiteral("Screenshot(Ctrl+Alt+X)"));
    QCOMPARE(f.button(EditorFixture::Delete)->toolTip(), QStringLiteral("Delete"));
    QCOMPARE(f.button(EditorFixture::Pen)->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(f.button(EditorFixture::Select)->objectName(), QStringLiteral("selectBtnLasso"));
    auto *column = f.editor()->findChild<QWidget *>(QStringLiteral("painterToolWidget"));
    // Every button shows.
    for (int i = EditorFixture::Select; i <= EditorFixture::Delete; ++i) {
        // A button's geometry is relative to the column, so it is held against the column's
        // rect(), which starts at (0, 0), and not its geometry().
        const QRect b = f.button(EditorFixture::Tool(i))->geometry();
        QVERIFY(column->rect().contains(b));
    }
    // QRect::right() is left + width - 1: in an editor 600 wide, a column touching the edge ends
    // at 599.
    QCOMPARE(column->geometry().right(), f.editor()->width() - 1);
}

void tst_ImageEditor::penDraws()
{
    QVERIFY(f.open());
    // Opening selects the pen: a free line of the box's size in red.
    QVERIFY(f.button(EditorFixture::Pen)->isChecked());
    const BoardToolPen *pen = f.board()->currentTool()->toPen();
    QVERIFY(pen);
    QCOMPARE(int(pen->getShapeType()), 0);
    QCOMPARE(pen->getSize(), 3);
    QCOMPARE(pen->getColor(), QColor(QStringLiteral("#F33B1F")));
    f.drawStroke({ QPoint(100, 100), QPoint(150, 120), QPoint(200, 160) });
    // One drag over three points makes one object, not one for each segment.
    QCOMPARE(f.board()->objectCount(), 1);
    QCOMPARE(f.board()->boardObjects().first().kind, BoardObject::Stroke);
}

void tst_ImageEditor::eraserAndItsMenu()
{
    QVERIFY(f.open());
    f.drawStroke({ QPoint(100, 100), QPoint(200, 100) });
    QTest::mouseClick(f.button(EditorFixture::Eraser), Qt::LeftButton);
    QVERIFY(f.button(EditorFixture::Eraser)->isChecked());
    QCOMPARE(f.toolMode(), int(Board::EraserMode));
    QCOMPARE(f.board()->currentTool()->toEraser()->getEraserType(), EraserType(1));
    // The drag starts 10 pixels before the stroke and ends 10 past it at the same height, so all
    // of it is covered.
    f.drawStroke({ QPoint(90, 100), QPoint(210, 100) });
    QCOMPARE(f.board()->objectCount(), 0);

    // The menu's clear entry clears everything and keeps the size it had.
    f.drawStroke({ QPoint(100, 100), QPoint(200, 100) });
    // Leaves the eraser first, so the check after the menu click shows that the entry itself
    // switches the tool back.
    QTest::mouseClick(f.button(EditorFixture::Pen), Qt::LeftButton);
    auto *menu = f.editor()->findChild<EraserMenu *>();
    QTest::mouseClick(menu->findChild<QToolButton *>(QStringLiteral("clearBtn")), Qt::LeftButton);
    QVERIFY(f.button(EditorFixture::Eraser)->isChecked());
    QCOMPARE(f.board()->currentTool()->toEraser()->getEraserType(), EraserType(3));
    QCOMPARE(f.board()->objectCount(), 0);
    // The board's eraser has type 3 after the clear, but the menu still holds 1: clearing does not
    // replace the chosen size.
    QCOMPARE(menu->getEraserType(), EraserType(1));
}

void tst_ImageEditor::textTool()
{
    QVERIFY(f.open());
    QTest::mouseClick(f.button(EditorFixture::Text), Qt::LeftButton);
    const BoardToolText *text = f.board()->currentTool()->toText();
    QVERIFY(text);
    QCOMPARE(text->getSize(), 24);
    QCOMPARE(text->getColor(), QColor(QStringLiteral("#F33B1F")));
    // A size from the box is the new tool.
    f.textBox()->findChild<QToolButton *>(QStringLiteral("size32"))->click();
    // The tool is asked for again and not read through text, because a change in the box may put
    // another tool object on the board.
    QCOMPARE(f.board()->currentTool()->toText()->getSize(), 32);
    QVERIFY(toolNames().endsWith(QStringLiteral("文字")));
}

void tst_ImageEditor::selections()
{
    QVERIFY(f.open());
    QTest::mouseClick(f.button(EditorFixture::Select), Qt::LeftButton);
    QCOMPARE(f.toolMode(), int(Board::SelectMode));
    // An unset property reads as an empty string too, so this holds even if clsName was never set.
    QCOMPARE(f.button(EditorFixture::Select)->property("clsName").toString(), QString());
    f.invoke("onFreeSelect");
    QCOMPARE(f.toolMode(), int(Board::LassoSelectMode));
    QCOMPARE(f.button(EditorFixture::Select)->property("clsName").toString(),
             QStringLiteral("lasso"));
    // The select button remembers the kind used last.
    QTest::mouseClick(f.button(EditorFixture::Pen), Qt::LeftButton);
    QTest::mouseClick(f.button(EditorFixture::Select), Qt::LeftButton);
    QCOMPARE(f.toolMode(), int(Board::LassoSelectMode));
    // Earlier clicks are in the list too, so only the last two names are compared. The select
    // button is recorded by the kind of selection it brought back.
    QCOMPARE(toolNames().mid(toolNames().size() - 2),
             QStringList({ QStringLiteral("画笔"), QStringLiteral("自由选择") }));
}

void tst_ImageEditor::insertPicture_data()
{
    // The ratio is kept within 400 x 400: 1000 x 900 and 500 x 1000 are both taken times 0.4,
    // giving 400 x 360 and 200 x 400. A picture that fits is not enlarged.
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("inserted");

    QTest::newRow("wider: to width 400") << QSize(1000, 300) << QSize(400, 120);
    QTest::newRow("1000 x 400: fitted, now 400 x 160") << QSize(1000, 400) << QSize(400, 160);
    QTest::newRow("both larger") << QSize(1000, 900) << QSize(400, 360);
    QTest::newRow("taller: to height 400") << QSize(500, 1000) << QSize(200, 400);
    QTest::newRow("small: unchanged") << QSize(120, 80) << QSize(120, 80);
}

void tst_ImageEditor::insertPicture()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, inserted);
    // A viewer over 400 px high: the bounds are 400 x 400.
    QVERIFY(f.open(QStringLiteral("p.png"), EditorFixture::samplePicture(QSize(640, 630))));
    // The table holds only for a viewer this high, so a change of layout shows here and not as a
    // wrong size further down.
    QVERIFY(f.viewer()->height() >= 400);
    const QString path = file(QStringLiteral("insert.png"));
    QVERIFY(EditorFixture::samplePicture(picture).save(path));
    // Must be there before the click: the dialog opens and closes inside mouseClick(), which
    // leaves no moment afterwards to answer it.
    FileDialogAnswerer answers({ path });
    QSignalSpy modified(f.board(), &OrvPainterBase::OrvPainter::dataModified);
    QTest::mouseClick(f.button(EditorFixture::Load), Qt::LeftButton);
    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.shown().first().caption, QStringLiteral("Choose a picture"));
    QCOMPARE(answers.shown().first().nameFilters,
             QStringList({ QStringLiteral("Pictures(*.png *.jpg *.jpeg)") }));
    QCOMPARE(f.board()->objectCount(), 1);
    const BoardObject object = f.board()->boardObjects().first();
    QCOMPARE(object.kind, BoardObject::Picture);
    // On screen at its own pixel size.
    const QPoint onScreen = f.board()->mapFromBoard(object.bounds.bottomRight())
            - f.board()->mapFromBoard(object.bounds.topLeft());
    // The bounds are in board coordinates, so both corners are mapped to the screen before
    // measuring. Two pixels are allowed for rounding.
    QVERIFY2(qAbs(onScreen.x() - inserted.width()) <= 2
                     && qAbs(onScreen.y() - inserted.height()) <= 2,
             qPrintable(QStringLiteral("%1 x %2").arg(onScreen.x()).arg(onScreen.y())));
    QCOMPARE(f.toolMode(), int(Board::SelectMode));
    // What is remembered is the folder of the chosen file, not its full path.
    QCOMPARE(OrvSettings::instance()->getUploadFilesPath(), m_dir.path());
}

void tst_ImageEditor::deleteSelected()
{
    QVERIFY(f.open());
    f.drawStroke({ QPoint(100, 100), QPoint(200, 120) });
    f.board()->insertPicture(EditorFixture::samplePicture(QSize(60, 40)), 0, QString(), true);
    QCOMPARE(f.board()->objectCount(), 2);
    QTest::mouseClick(f.button(EditorFixture::Delete), Qt::LeftButton);
    // Only the inserted picture goes; the stroke drawn before it is not selected and stays.
    QCOMPARE(f.board()->objectCount(), 1);
    QCOMPARE(f.board()->boardObjects().first().kind, BoardObject::Stroke);
    QVERIFY(toolNames().endsWith(QStringLiteral("删除")));
}

void tst_ImageEditor::captureIntoTheBoard()
{
    // The offscreen platform grabs the screen from a window covering it.
    QWidget desktop;
    desktop.setWindowFlags(Qt::FramelessWindowHint);
    desktop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    desktop.setStyleSheet(QStringLiteral("background: #3060A0;"));
    desktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop));
    QVERIFY(f.open());
    // Starts as false, so the check at the end shows that the capture turned it on.
    OrvTrack::instance()->setAutoSelectTool(false);

    QTest::mouseClick(f.button(EditorFixture::Shot), Qt::LeftButton);
    QVERIFY(f.board()->isCutPictureMode());
    QWidget *overlay = nullptr;
    // The overlay may come up late, so the search is repeated until it finds a visible one, which
    // stays in overlay. The class is looked up by its name, and the cast of the null gives both
    // returns of the lambda one type.
    QTRY_VERIFY((overlay = [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->inherits("OrvPainterBase::CutPictureOverlay") && w->isVisible())
                return w;
        }
        return static_cast<QWidget *>(nullptr);
    }()));
    PointerInput::drag(overlay, { QPoint(10, 10), QPoint(60, 40), QPoint(110, 70) });
    // The capture may end later than the drag, so the objects are counted only once the mode is
    // off.
    QTRY_VERIFY(!f.board()->isCutPictureMode());
    QCOMPARE(f.board()->objectCount(), 1);
    QCOMPARE(f.board()->boardObjects().first().kind, BoardObject::Picture);
    // After the capture the editor goes back to selecting.
    QTRY_COMPARE(f.toolMode(), int(Board::SelectMode));
    QTRY_VERIFY(f.button(EditorFixture::Select)->isChecked());
    QVERIFY(OrvTrack::instance()->autoSelectTool());
    QVERIFY(toolNames().contains(QStringLiteral("截图")));
}

void tst_ImageEditor::captureShortcut()
{
    // Before any picture: nothing to capture into, and nothing breaks.
    QPointer<ImageEditor> editor = ImageEditor::instance();
    // The signal meets an editor that init() has made but that was never shown. It has to stay
    // hidden and record no click.
    Q_EMIT OrvSettings::instance()->screenShotShortcutSignal();
    QVERIFY(editor->isHidden());
    QVERIFY(toolNames().isEmpty());

    // Shown: the shortcut starts a capture into the board.
    QVERIFY(f.open());
    Q_EMIT OrvSettings::instance()->screenShotShortcutSignal();
    QVERIFY(f.board()->isCutPictureMode());
    // Ends this capture and waits for it, or the last check of the case could see a mode left over
    // from here.
    f.board()->setCutPictureMode(false);
    QTRY_VERIFY(!f.board()->isCutPictureMode());

    // Closed: nothing again.
    QTest::mouseClick(f.editor()->findChild<QPushButton *>(QStringLiteral("closeBtn")),
                      Qt::LeftButton);
    // Closing hides the editor but keeps the object, so the next signal meets the same editor with
    // its board still there.
    QVERIFY(f.editor()->isHidden());
    Q_EMIT OrvSettings::instance()->screenShotShortcutSignal();
    QVERIFY(!f.board()->isCutPictureMode());
    QCOMPARE(OrvTrack::instance()->imgEditorToolClears() > 0, true);
}

void tst_ImageEditor::rotate()
{
    QVERIFY(f.open(QStringLiteral("p.png"), EditorFixture::samplePicture(QSize(640, 400))));
    // The list of texts grows over the case, so one entry after the second rotation also means
    // that the first one asked nothing.
    MessageBoxWatcher boxes;
    // No annotations: turned without asking.
    f.invoke("onRotate");
    QVERIFY(boxes.texts().isEmpty());
    QCOMPARE(f.viewer()->getImageRotate(), 90);

    // Annotations: asked first; anything but Yes leaves everything.
    f.drawStroke({ QPoint(100, 100), QPoint(200, 120) });
    f.invoke("onRotate");
    QCOMPARE(boxes.texts().size(), 1);
    QCOMPARE(f.viewer()->getImageRotate(), 90);
    QCOMPARE(f.board()->objectCount(), 1);

    // Set only now, so the rotation before it ran against a box in which nobody pressed Yes.
    boxes.setWhileOpen([](OrvMessageBox *box) {
        if (QAbstractButton *yes = box->button(OrvMessageBox::Yes))
            yes->click();
    });
    f.invoke("onRotate");
    // The turn adds to the 90 degrees already there, and the annotations are gone.
    QCOMPARE(f.viewer()->getImageRotate(), 180);
    QCOMPARE(f.board()->objectCount(), 0);
}

void tst_ImageEditor::finishCopies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");

    // The suffix decides the format; Qt's reader reports a .jpg file as jpeg.
    QTest::newRow("photo.png") << "photo.png"
                               << "photo.png" << QByteArray("png");
    QTest::newRow("a JPEG") << "holiday.jpg"
                            << "holiday.jpg" << QByteArray("jpeg");
    QTest::newRow("no suffix: still written") << "photo"
                                              << "photo" << QByteArray("png");
}

void tst_ImageEditor::finishCopies()
{
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    QVERIFY(f.open(name));
    f.drawStroke({ QPoint(100, 100), QPoint(200, 120) });
    f.invoke("finishBtnSlot");
    QVERIFY(f.editor()->isHidden());

    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QCOMPARE(mime->urls().size(), 1);
    const QString path = mime->urls().first().toLocalFile();
    QCOMPARE(QFileInfo(path).fileName(), fileName);
    QCOMPARE(QImageReader(path).format(), format);
    // This must equal the file as read back, in the JPEG row too. JPEG loses detail, so the
    // clipboard has to hold the picture as it is after encoding.
    const QImage copied = qvariant_cast<QImage>(mime->imageData());
    QCOMPARE(copied.size(), QSize(640, 400));
    // The stroke is in the copy.
    QCOMPARE(copied, QImage(path));
    // QImage compares formats as well as pixels, so the sample is converted first, or the two
    // could differ by format alone. PNG loses nothing, so in those rows only the stroke can make
    // the difference.
    QVERIFY(copied != EditorFixture::samplePicture().toImage().convertToFormat(copied.format()));
}

void tst_ImageEditor::finishMessage()
{
    // No messaging plug-in: the message stands on its own.
    QVERIFY(f.open());
    f.invoke("finishBtnSlot");
    QList<SimpleMessagePopup *> shown = popups(QStringLiteral("Copied"));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->parentWidget(), nullptr);
    // Deleted before the next part, as popups() would count this message again.
    qDeleteAll(shown);

    // With it: over its main window, which comes forward.
    ImManager im;
    QWidget mainWindow;
    im.window = &mainWindow;
    // Added before the editor is opened again. The object is local to this case, so it is taken
    // out of Extension at the end, before it goes.
    Extension::instance()->addObject(&im);
    QVERIFY(f.open());
    f.invoke("finishBtnSlot");
    shown = popups(QStringLiteral("Copied"));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->parentWidget(), &mainWindow);
    qDeleteAll(shown);

    // Its main window gone: no message at all.
    im.window = nullptr;
    QVERIFY(f.open());
    f.invoke("finishBtnSlot");
    QVERIFY(popups(QStringLiteral("Copied")).isEmpty());

    // Opened for a classroom: on its own again.
    QVERIFY(f.open(QStringLiteral("p.png"), EditorFixture::samplePicture(), false, nullptr));
    // The plug-in is still registered and its window is still null, so a message here shows that
    // fromIm false leaves it out of account.
    f.invoke("finishBtnSlot");
    shown = popups(QStringLiteral("Copied"));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->parentWidget(), nullptr);
    qDeleteAll(shown);
    Extension::instance()->removeObject(&im);
}

void tst_ImageEditor::temporaryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName"); // a regular expression

    // Folders and steps up are dropped whole, not turned into other characters.
    QTest::newRow("folders up") << "../../evil.png"
                                << "evil\\.png";
    // On Unix a backslash is an ordinary character in a file name; here it counts as a separator
    // all the same.
    QTest::newRow("Windows folders") << "C:\\Users\\a\\report.jpg"
                                     << "report\\.jpg";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "passwd";
    // This name would mean the parent folder. Nothing usable is left of it, nor of an empty name
    // or one ending in a slash, so these get a made-up name with 14 digits.
    QTest::newRow("only dots") << ".."
                               << "Veltra_\\d{14}\\.jpg";
    QTest::newRow("empty") << ""
                           << "Veltra_\\d{14}\\.jpg";
    QTest::newRow("a folder's end") << "pictures/"
                                    << "Veltra_\\d{14}\\.jpg";
    // Qt's regular expressions match nothing in such a name.
    QTest::newRow("half a surrogate pair, then folders up")
            << QString(QChar(0xD800)) + "/../../../evil.png"
            << "evil\\.png";
    // Windows reserves CON whatever suffix follows, so an underscore goes in front.
    QTest::newRow("a device") << "CON.png"
                              << "_CON\\.png";
    // On NTFS a colon after the file name opens a second stream of that file. As an underscore it
    // is just part of the name.
    QTest::newRow("a hidden stream") << "photo.png:hidden"
                                     << "photo\\.png_hidden";
    QTest::newRow("reserved characters") << "a\"b|c.png"
                                         << "a_b_c\\.png";
}

void tst_ImageEditor::temporaryNames()
{
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QVERIFY(f.open(name));
    f.invoke("finishBtnSlot");
    const QString path = QGuiApplication::clipboard()->mimeData()->urls().first().toLocalFile();
    // Anchored at both ends, so a rest of the folders in front or a suffix added behind would
    // fail.
    QVERIFY2(QRegularExpression(QStringLiteral("^%1$").arg(fileName))
                     .match(QFileInfo(path).fileName())
                     .hasMatch(),
             qPrintable(path));
    QVERIFY(QFile::exists(path));
    // In a folder of the editor's own, readable by the user only.
    const QString temp = QDir(file(QStringLiteral("tmp"))).canonicalPath();
    // Both paths are canonical, since a symbolic link on the way would make them differ as text.
    // The slash in the comparison keeps a neighbour such as tmp2 from passing as part of tmp.
    const QString folder = QFileInfo(path).canonicalPath();
    QVERIFY2(folder.startsWith(temp + QLatin1Char('/')), qPrintable(folder));
    QVERIFY(folder != temp);
    // The rights are asked of the folder above, which holds the output's own one. Without the
    // execute bit other users cannot pass through it, even with the full path.
    const QFileInfo root(QFileInfo(folder).absolutePath());
    QCOMPARE(root.permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOther),
             QFile::Permissions());
    QVERIFY(!QFile::exists(file(QStringLiteral("evil.png"))));
}

void tst_ImageEditor::outputsKeepTheirOwnFiles()
{
    QVERIFY(f.open());
    f.invoke("finishBtnSlot");
    const QString first = QGuiApplication::clipboard()->mimeData()->urls().first().toLocalFile();
    QVERIFY(f.open());
    f.drawStroke({ QPoint(100, 100), QPoint(200, 120) });
    f.invoke("finishBtnSlot");
    const QString second = QGuiApplication::clipboard()->mimeData()->urls().first().toLocalFile();
    // Same name, each in its own folder: the first is as it was written.
    QCOMPARE(QFileInfo(first).fileName(), QFileInfo(second).fileName());
    QVERIFY(first != second);
    QVERIFY(QFile::exists(first));
    // Only the second picture has a stroke. Had it been written over the first file, both would
    // read the same here.
    QVERIFY(QImage(first) != QImage(second));
}

void tst_ImageEditor::shareIntoAChat()
{
    PickerFixture::buildTree();
    // The engine is shared by the whole process, so the list is emptied first and the count below
    // covers this share only.
    OrvEngine::ChatEngine::instance()->clearSentMessages();
    QVERIFY(f.open(QStringLiteral("photo.png")));
    f.drawStroke({ QPoint(100, 100), QPoint(200, 120) });
    SharePickerAnswers answers;
    answers.pick({ QStringLiteral("friends/friend:Ann") });
    QTest::mouseClick(f.footButton(QStringLiteral("btnShare")), Qt::LeftButton);
    const QList<OrvEngine::SentChatMessage> sent
            = OrvEngine::ChatEngine::instance()->sentMessages();
    QCOMPARE(sent.size(), 1);
    // The picture as edited, from the editor's own folder.
    const QString line = sent.first().describe();
    // The path is taken from between the quotes in the message's description. If nothing matches,
    // the whole line is printed as the reason.
    const QRegularExpressionMatch path
            = QRegularExpression(QStringLiteral("path=\"([^\"]+)\"")).match(line);
    QVERIFY2(path.hasMatch(), qPrintable(line));
    QCOMPARE(QFileInfo(path.captured(1)).fileName(), QStringLiteral("photo.png"));
    QVERIFY(path.captured(1).startsWith(QDir(file(QStringLiteral("tmp"))).canonicalPath()));
    QCOMPARE(QImage(path.captured(1)).size(), QSize(640, 400));
    QVERIFY(toolNames().endsWith(QStringLiteral("分享")));
}

void tst_ImageEditor::saveAs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("format");

    // The typed suffix wins over the one in the picture's name: photo.png saved as out.jpg holds
    // JPEG data.
    QTest::newRow("png picture saved as .jpg") << "photo.png"
                                               << "out.jpg" << QByteArray("jpeg");
    QTest::newRow(".jpeg") << "photo.png"
                           << "out.jpeg" << QByteArray("jpeg");
    QTest::newRow(".bmp") << "photo.jpg"
                          << "out.bmp" << QByteArray("bmp");
    QTest::newRow(".PNG") << "photo.jpg"
                          << "out.PNG" << QByteArray("png");
    // Qt does not write GIF, so the picture's own format is used. The file is still called
    // out.gif, and the reader knows the PNG data by its content.
    QTest::newRow("other suffix: the picture's own") << "photo.png"
                                                     << "out.gif" << QByteArray("png");
}

void tst_ImageEditor::saveAs()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QByteArray, format);
    // An old file of that name is there already.
    const QString target = file(typed);
    {
        // The inner block closes the file before the editor writes to it. Its contents are no
        // picture, so the format check passes only if they were replaced.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    QVERIFY(f.open(name));
    QSignalSpy tracked(OrvTrack::instance(), &OrvTrack::tracked);
    f.invoke("onSave");
    // onSave returns while the dialog is still open, so it can be found below the editor and
    // worked from here.
    QFileDialog *dialog = f.editor()->findChild<QFileDialog *>();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Save picture as"));
    QVERIFY(dialog->selectedFiles().value(0).contains(
            QRegularExpression(QStringLiteral("/Veltra_\\d{14}$"))));
    // The target exists, so accept() would otherwise stop to ask about overwriting it.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->selectFile(target);
    // accept() is protected in QFileDialog, so it is called by name. The message may come later,
    // and the file is read only after it.
    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_COMPARE(popups(QStringLiteral("Saved")).size(), 1);

    QCOMPARE(QImageReader(target).format(), format);
    QCOMPARE(QImage(target).size(), QSize(640, 400));
    QCOMPARE(OrvSettings::instance()->getSaveAsFilesPath(), m_dir.path());
    bool saveEvent = false;
    // Other events may be recorded as well, so the flag gathers over all of them.
    for (const QList<QVariant> &args : qAsConst(tracked))
        saveEvent |= args.at(0).toString() == QLatin1String("SaveEditedPicture");
    QVERIFY(saveEvent);
    qDeleteAll(popups(QStringLiteral("Saved")));
}

void tst_ImageEditor::saveAsNotWritable()
{
    // The chosen name is a folder.
    QVERIFY(QDir().mkpath(file(QStringLiteral("taken.png"))));
    QVERIFY(f.open());
    MessageBoxWatcher boxes;
    QSignalSpy tracked(OrvTrack::instance(), &OrvTrack::tracked);
    f.invoke("onSave");
    QFileDialog *dialog = f.editor()->findChild<QFileDialog *>();
    QVERIFY(dialog);
    // Past the dialog's own check, as a name typed at the last moment.
    QMetaObject::invokeMethod(dialog, "fileSelected",
                              Q_ARG(QString, file(QStringLiteral("taken.png"))));
    // The save runs from the event loop, later than the signal, so the box is awaited. Its text
    // has the folder in the platform's own separators.
    QTRY_COMPARE(boxes.texts().size(), 1);
    QVERIFY(boxes.texts().first().contains(QDir::toNativeSeparators(m_dir.path())));
    QVERIFY(popups(QStringLiteral("Saved")).isEmpty());
    QVERIFY(QFileInfo(file(QStringLiteral("taken.png"))).isDir());
    for (const QList<QVariant> &args : qAsConst(tracked))
        QVERIFY(args.at(0).toString() != QLatin1String("SaveEditedPicture"));
    // The signal was sent without accepting the dialog, which is therefore still open.
    dialog->close();
}

void tst_ImageEditor::saveAsFailingWriteKeepsTheOldFile()
{
    const QString target = file(QStringLiteral("keep.png"));
    {
        // The contents are compared byte by byte at the end, so a file that was only emptied would
        // show as well.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the user's picture");
    }
    QVERIFY(f.open());
    // The editor's own folder cannot be made: nothing to save from.
    qputenv("TMPDIR", QFile::encodeName(file(QStringLiteral("missing/tmp"))));
    MessageBoxWatcher boxes;
    QSignalSpy tracked(OrvTrack::instance(), &OrvTrack::tracked);
    f.invoke("onSave");
    QFileDialog *dialog = f.editor()->findChild<QFileDialog *>();
    QVERIFY(dialog);
    QMetaObject::invokeMethod(dialog, "fileSelected", Q_ARG(QString, target));
    QTRY_COMPARE(boxes.texts().size(), 1);
    // The variable holds for the whole process, so later cases need it back. It is restored only
    // after the box has come, as the deferred save runs during that wait.
    qputenv("TMPDIR", QFile::encodeName(file(QStringLiteral("tmp"))));
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the user's picture"));
    QVERIFY(popups(QStringLiteral("Saved")).isEmpty());
    for (const QList<QVariant> &args : qAsConst(tracked))
        QVERIFY(args.at(0).toString() != QLatin1String("SaveEditedPicture"));
    dialog->close();
}

void tst_ImageEditor::shapeClassesKeepTheirSettings()
{
    QVERIFY(f.open());
    FontBoxInIm *box = f.penBox();
    // A blue free line of size 6.
    box->findChild<QToolButton *>(QStringLiteral("color7"))->click();
    box->findChild<QToolButton *>(QStringLiteral("size6"))->click();
    // The number in a button's name is its index in the palette.
    QCOMPARE(f.board()->currentTool()->toPen()->getColor(), OrvFontWidget::paletteColor(7));
    // The marker has its own: still the starting red, size 1.
    box->findChild<QToolButton *>(QStringLiteral("shape15"))->click();
    const BoardToolPen *marker = f.board()->currentTool()->toPen();
    QCOMPARE(int(marker->getShapeType()), 15);
    QCOMPARE(marker->getColor(), QColor(QStringLiteral("#F33B1F")));
    QCOMPARE(marker->getSize(), 1);
    // Gives the marker a colour unlike the line's, so the next two switches show whose settings
    // come back.
    box->findChild<QToolButton *>(QStringLiteral("color6"))->click();
    // Back to a rectangle: the free line's blue and 6.
    box->findChild<QToolButton *>(QStringLiteral("shape3"))->click();
    const BoardToolPen *rect = f.board()->currentTool()->toPen();
    // Shapes 0 and 3 share one set of settings and 15 has another: the rectangle was given no
    // colour or size and takes those of the line.
    QCOMPARE(int(rect->getShapeType()), 3);
    QCOMPARE(rect->getColor(), OrvFontWidget::paletteColor(7));
    QCOMPARE(rect->getSize(), 6);
    box->findChild<QToolButton *>(QStringLiteral("shape15"))->click();
    QCOMPARE(f.board()->currentTool()->toPen()->getColor(), OrvFontWidget::paletteColor(6));
}

void tst_ImageEditor::customColours()
{
    QVERIFY(f.open());
    FontBoxInIm *box = f.penBox();
    OrvColorPickerWidget *picker = box->colorPickWidget();
    QToolButton *more = box->findChild<QToolButton *>(QStringLiteral("moreColor"));
    // The more-colours entry opens the picker at the box's colour ...
    more->click();
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->currentColor(), QColor(QStringLiteral("#F33B1F")));
    // ... and a second press closes it, the pen unchanged.
    const QColor before = f.board()->currentTool()->toPen()->getColor();
    more->click();
    QVERIFY(!picker->isVisible());
    QCOMPARE(f.board()->currentTool()->toPen()->getColor(), before);

    // A picked colour becomes the pen's and its button's bar.
    Q_EMIT picker->colorFinish(QColor(0x12, 0x34, 0x56));
    // The three channels differ, so a mix-up of red, green and blue would show.
    QCOMPARE(f.board()->currentTool()->toPen()->getColor(), QColor(0x12, 0x34, 0x56));
    QCOMPARE(box->colorBarColor(), QColor(0x12, 0x34, 0x56));

    // Not while the pen is neither shown nor chosen.
    QTest::mouseClick(f.button(EditorFixture::Eraser), Qt::LeftButton);
    // The eraser is already chosen; with the box hidden too, the next colour must change neither
    // the tool nor the bar.
    box->hide();
    Q_EMIT picker->colorFinish(QColor(Qt::green));
    QCOMPARE(f.toolMode(), int(Board::EraserMode));
    QCOMPARE(box->colorBarColor(), QColor(0x12, 0x34, 0x56));
}

void tst_ImageEditor::popUpsOnHover()
{
    QVERIFY(f.open());
    QPushButton *pen = f.button(EditorFixture::Pen);
    FontBoxInIm *box = f.penBox();
    // Enter and leave are sent straight to the buttons. The cursor is placed separately, before
    // each leave, because its position decides whether the box stays.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(pen, &enter);
    QVERIFY(box->isVisible());
    // Left of its button, centred on it.
    const QPoint buttonCentre = pen->mapTo(f.editor(), pen->rect().center());
    // The box is placed in the editor's coordinates and the button in its column's, so the
    // button's points are mapped first.
    QCOMPARE(box->geometry().center().y(), buttonCentre.y());
    QVERIFY(box->geometry().right() < pen->mapTo(f.editor(), QPoint(0, 0)).x());

    // Into the box within 100 ms: it stays.
    QCursor::setPos(box->mapToGlobal(box->rect().center()));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(pen, &leave);
    // Past the 100 ms, so a box that was going to hide would be gone by now.
    QTest::qWait(150);
    QVERIFY(box->isVisible());
    // Elsewhere: it goes. Another button's pop-up hides it at once.
    QCursor::setPos(f.editor()->mapToGlobal(QPoint(10, 200)));
    QCoreApplication::sendEvent(pen, &leave);
    QTRY_VERIFY(!box->isVisible());
    QCoreApplication::sendEvent(pen, &enter);
    // No leave is sent to the pen this time. The other button's enter alone has to hide the box,
    // so the check follows without a wait.
    QCoreApplication::sendEvent(f.button(EditorFixture::Select), &enter);
    QVERIFY(!box->isVisible());
    bool selectMenuShown = false;
    for (QWidget *shell : f.editor()->findChildren<QWidget *>(QStringLiteral("OrvMenuShell")))
        selectMenuShown |= shell->isVisible();
    QVERIFY(selectMenuShown);
}

void tst_ImageEditor::settingsRememberedAcrossOpenings()
{
    QVERIFY(f.open());
    // Changes the text size and colour, the kind of selection and the marker's colour, so that
    // each can be looked for after the editor is closed and opened again.
    f.textBox()->findChild<QToolButton *>(QStringLiteral("size14"))->click();
    f.textBox()->findChild<QToolButton *>(QStringLiteral("color8"))->click();
    f.invoke("onFreeSelect");
    f.penBox()->findChild<QToolButton *>(QStringLiteral("shape15"))->click();
    f.penBox()->findChild<QToolButton *>(QStringLiteral("color9"))->click();
    QTest::mouseClick(f.editor()->findChild<QPushButton *>(QStringLiteral("closeBtn")),
                      Qt::LeftButton);

    QVERIFY(f.open(QStringLiteral("next.png")));
    // The pen starts as a red free line again; the marker keeps its colour.
    QCOMPARE(int(f.board()->currentTool()->toPen()->getShapeType()), 0);
    // The marker was the last shape used but is not brought back by itself; choosing it shows that
    // its colour was kept.
    f.penBox()->findChild<QToolButton *>(QStringLiteral("shape15"))->click();
    QCOMPARE(f.board()->currentTool()->toPen()->getColor(), OrvFontWidget::paletteColor(9));
    QTest::mouseClick(f.button(EditorFixture::Text), Qt::LeftButton);
    QCOMPARE(f.board()->currentTool()->toText()->getSize(), 14);
    QCOMPARE(f.board()->currentTool()->toText()->getColor(), OrvFontWidget::paletteColor(8));
    QTest::mouseClick(f.button(EditorFixture::Select), Qt::LeftButton);
    QCOMPARE(f.toolMode(), int(Board::LassoSelectMode));
}

void tst_ImageEditor::tracking()
{
    QVERIFY(f.open());
    // Opening may record events of its own. With the list emptied, first() below is the eraser
    // click.
    OrvTrack::instance()->clearRecentEvents();
    QTest::mouseClick(f.button(EditorFixture::Eraser), Qt::LeftButton);
    f.invoke("onZoomin");
    f.invoke("onAdapt");
    const QList<OrvTrackEvent> events = OrvTrack::instance()->recentEvents();
    QCOMPARE(toolNames(),
             QStringList({ QStringLiteral("橡皮"), QStringLiteral("放大"),
                           QStringLiteral("自适应图片大小") }));
    const QVariantMap fields = events.first().fields;
    QCOMPARE(fields.value(QStringLiteral("entrance_page")).toString(),
             QStringLiteral("聊天图片预览页面"));
    QCOMPARE(fields.value(QStringLiteral("is_from_classroom")).toBool(), false);
    QCOMPARE(fields.value(QStringLiteral("select_method")).toString(), QStringLiteral("主动选择"));
    // An opening from the chat must leave the classroom's fields out, not send them empty.
    QVERIFY(!fields.contains(QStringLiteral("school_id")));

    // From a classroom, with its model: the classroom's fields too.
    Model *model = Model::open();
    // Three different numbers, so a field filled from the wrong one shows. Two keys change on the
    // way: lesson_id 8 arrives as class_id and user_type 2 as class_role.
    model->setCommonTrackParams({ { QStringLiteral("school_id"), 7 },
                                  { QStringLiteral("lesson_id"), 8 },
                                  { QStringLiteral("user_type"), 2 } });
    QVERIFY(f.open(QStringLiteral("p.png"), EditorFixture::samplePicture(), false, nullptr));
    OrvTrack::instance()->clearRecentEvents();
    f.invoke("deleteBtnSlot");
    const QVariantMap classroom = OrvTrack::instance()->recentEvents().first().fields;
    QCOMPARE(classroom.value(QStringLiteral("is_from_classroom")).toBool(), true);
    QCOMPARE(classroom.value(QStringLiteral("school_id")).toInt(), 7);
    QCOMPARE(classroom.value(QStringLiteral("class_id")).toInt(), 8);
    QCOMPARE(classroom.value(QStringLiteral("class_role")).toInt(), 2);

    // Without an entrance page nothing is sent.
    f.editor()->setEntrancePage(QString());
    // Emptied again, so an event from before cannot be taken for one of the zoom.
    OrvTrack::instance()->clearRecentEvents();
    f.invoke("onZoomout");
    QVERIFY(OrvTrack::instance()->recentEvents().isEmpty());
}

void tst_ImageEditor::deletedWhileADialogRuns_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("rotate's question") << "rotate";
    QTest::newRow("load a picture") << "load";
    QTest::newRow("deferred save") << "save";
}

// Each branch deletes the editor while one of its slots is running or has work waiting. Code that
// goes on after the dialog must not touch members then, as they are freed memory.
void tst_ImageEditor::deletedWhileADialogRuns()
{
    QFETCH(QString, action);
    QVERIFY(f.open());
    f.drawStroke({ QPoint(100, 100), QPoint(200, 120) });
    if (action == QLatin1String("rotate")) {
        MessageBoxWatcher boxes;
        boxes.setWhileOpen([](OrvMessageBox *box) {
            if (QAbstractButton *yes = box->button(OrvMessageBox::Yes))
                yes->click();
            // Runs inside the box's own loop: onRotate gets Yes as its answer, but the editor it
            // would turn is gone.
            ImageEditor::release();
        });
        f.invoke("onRotate");
    } else if (action == QLatin1String("load")) {
        const QString path = file(QStringLiteral("insert.png"));
        QVERIFY(EditorFixture::samplePicture(QSize(50, 50)).save(path));
        FileDialogAnswerer answers({ path });
        // The editor goes as the dialog is answered, before its loop ends.
        struct ReleaseOnAnswer : QObject
        {
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                // The dialog is made inside a slot that blocks, so a filter on the application
                // catches it as it is shown. The filter returns false and lets the events through.
                if (event->type() == QEvent::Show) {
                    if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                        connect(dialog, &QDialog::finished, [] { ImageEditor::release(); });
                }
                return false;
            }
        } releaser;
        qApp->installEventFilter(&releaser);
        f.invoke("loadImageBtnSlot");
        qApp->removeEventFilter(&releaser);
    } else {
        f.invoke("onSave");
        QFileDialog *dialog = f.editor()->findChild<QFileDialog *>();
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "fileSelected",
                                  Q_ARG(QString, file(QStringLiteral("late.png"))));
        // The signal has only queued the save. The editor goes before the events run, so nothing
        // may be written when they do.
        ImageEditor::release();
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(file(QStringLiteral("late.png"))));
    }
    QVERIFY(f.editor() == nullptr);
    // Lets whatever is still queued run inside this case, where a call into the deleted editor
    // could show itself.
    QCoreApplication::processEvents();
}

// The test class has Q_OBJECT and is defined in a .cpp, so moc's output is included after it.
ORV_TEST_MAIN(tst_ImageEditor)
#include "tst_imageeditor.moc"
