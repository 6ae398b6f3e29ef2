/*
 * Runs the same checks on the chat and the classroom preview window, for each way of loading them.
 * ChatImageWindow hides which of the two is behind a case: it builds the message, loads it,
 * reports the download's end through the matching engine and forwards reads and actions. A case
 * first writes the image files it wants found, since what exists at load time decides between
 * picture and mask. The description case works on the windows directly, because it also needs
 * their folder and path loaders.
 */
#include "orvtest.h"

#include "previewfixture.h"

#include "editor/imageeditor.h"
#include "hub/textbyid.h"
#include "imageview/chatimagepreview.h"
#include "imageview/imagepreview.h"
#include "menuwatcher.h"

#include "chatengine.h"
#include "chatinclassengine.h"
#include "filetransferstatus.h"

#include <QDialog>
#include <QTemporaryDir>

#include <memory>

using namespace OrvEngine;
using namespace PreviewFixture;
using Probe = ImagePreviewProbe;

namespace {

// How a window is opened on chat images: the chat window on one message
// or on a list of them, the classroom window on a list.
enum class Opening { ChatMessage, ChatList, ClassroomList };

// A window opened on chat images one way, and opened again on another
// image as often as a case asks; it reads back as either window would.
class ChatImageWindow
{
public:
    // Creates just one of the two windows, and the choice never changes; the other pointer stays
    // null, and the methods below branch on that.
    ChatImageWindow(Opening opening, ChatFiles &files)
        : m_opening(opening)
        , m_files(files)
    {
        if (opening == Opening::ClassroomList) {
            m_classroom = std::make_unique<ImagePreview>(nullptr, true);
            m_classroom->setMenuType(ImagePreviewMenu::CHAT_IMAGE);
        } else {
            m_chat = std::make_unique<ChatImagePreview>();
        }
    }

    QWidget *widget() const
    {
        return m_chat ? static_cast<QWidget *>(m_chat.get()) : m_classroom.get();
    }

    // Opens the window on an image message of fileId; the original is
    // there when it was written before.
    void load(const QString &fileId, bool cloudImage = true)
    {
        // Counted up first so that each load gets a new message: the first classroom load passes
        // 11 and the second 12, the chat loads pass 1 with 100 and then 2 with 200.
        ++m_count;
        if (m_opening == Opening::ClassroomList) {
            // Kept in a member because finishDownload() has to report on the very message that was
            // loaded.
            m_classroomMsg = m_files.classroomImage(1, 10 + m_count, 0, 7, fileId, cloudImage);
            QList<ChatInClassMessagePtr> msgs { m_classroomMsg };
            m_classroom->load(0, msgs);
            return;
        }
        m_chatMsg = m_files.chatImage(m_count, fileId, 100 * m_count, cloudImage);
        if (m_opening == Opening::ChatMessage) {
            m_chat->load(m_chatMsg);
        } else {
            QList<ChatMsgPtr> msgs { m_chatMsg };
            m_chat->load(msgs, 0);
        }
    }

    // The engine reports that the shown image's download finished.
    void finishDownload()
    {
        // Needs an earlier load(), which sets the message. The state is written into the message
        // before the signal goes out, so a slot that reads it finds the download finished.
        if (m_classroomMsg && m_classroom) {
            ChatFiles::setTransferState(m_classroomMsg, FileTransferStatusDownloadFinished);
            Q_EMIT ChatInClassEngine::instance()->updateTransferStatus(m_classroomMsg, 0);
        } else {
            ChatFiles::setTransferState(m_chatMsg, FileTransferStatusDownloadFinished);
            Q_EMIT ChatEngine::instance()->updateTransferStatus(m_chatMsg, 0);
        }
    }

    // The two windows are separate types, so callers pass a generic lambda that is compiled once
    // for each. Both results must have a common type, as they meet in one conditional expression.
    template<typename Read>
    auto read(Read read) const
    {
        return m_chat ? read(*m_chat) : read(*m_classroom);
    }
    bool operable() const
    {
        return read([](const auto &w) { return Probe::operable(w); });
    }
    double scale() const
    {
        return read([](const auto &w) { return Probe::scale(w); });
    }
    double fitScale() const
    {
        return read([](const auto &w) { return Probe::fitScale(w); });
    }

    template<typename Act>
    void act(Act act)
    {
        if (m_chat)
            act(*m_chat);
        else
            act(*m_classroom);
    }
    // onZoomout() is the slot that enlarges, whatever its name suggests:
    // pictureAfterAMaskIsUsable() expects a larger scale after it.
    void enlarge()
    {
        act([](auto &w) { w.onZoomout(); });
    }
    void save()
    {
        act([](auto &w) { w.onSave(); });
    }
    void saveToCloud()
    {
        act([](auto &w) { w.onSaveToCloud(); });
    }
    void edit()
    {
        act([](auto &w) { w.editBtnSlot(); });
    }
    void print()
    {
        act([](auto &w) { w.onPrint(); });
    }
    // Cannot go through act(), since the slot has a different name in each window.
    void share()
    {
        if (m_chat)
            m_chat->onShare();
        else
            m_classroom->shareBtnSlot();
    }

private:
    Opening m_opening;
    // Held by reference, so the ChatFiles must outlive this object; the cases declare it first for
    // that reason.
    ChatFiles &m_files;
    std::unique_ptr<ChatImagePreview> m_chat;
    std::unique_ptr<ImagePreview> m_classroom;
    ChatMsgPtr m_chatMsg;
    ChatInClassMessagePtr m_classroomMsg;
    int m_count = 0;
};

void addOpenings()
{
    QTest::addColumn<Opening>("opening");
    QTest::newRow("chat window, one message") << Opening::ChatMessage;
    QTest::newRow("chat window, a list") << Opening::ChatList;
    QTest::newRow("classroom window, a list") << Opening::ClassroomList;
}

} // namespace

// The macro specialises a Qt template and must stand in the global namespace, outside the unnamed
// one that holds the enum.
Q_DECLARE_METATYPE(Opening)

// What the two preview windows do alike, whichever engine feeds them: a
// new load starts from nothing the last one left, a mask offers nothing
// to do with a picture, a finished download sets the buttons as a load
// does, and a hidden description takes no room. The offscreen screen is
// 800 x 600, so a 1500 x 1500 picture fits a window of 708 x 600 at
// 504 / 1500.
class tst_PreviewWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The editor is shared by all cases. One left visible by pictureAfterAMaskIsUsable() would
    // fail the check in the mask case that no editor opened.
    void cleanup() { ImageEditor::release(); }

    void pictureAfterAMaskIsUsable_data() { addOpenings(); }

    // Both loads go to the same window, so a flag left over from the mask would show up as a
    // picture that cannot be scaled or edited.
    void pictureAfterAMaskIsUsable()
    {
        QFETCH(Opening, opening);

        ChatFiles files;
        files.writeOriginal(QStringLiteral("here"), picture(QSize(300, 200)));
        ChatImageWindow window(opening, files);
        // Not downloaded yet: the mask.
        window.load(QStringLiteral("gone"));
        QVERIFY(!window.operable());

        // A cloud image whose file is there and decodes.
        window.load(QStringLiteral("here"));
        QVERIFY(window.operable());
        QVERIFY(window.widget()->findChild<QWidget *>(QStringLiteral("footBar"))->isEnabled());
        // Compared with the scale right after loading, so the check needs no fixed number for the
        // zoom step.
        const double fitted = window.scale();
        window.enlarge();
        QVERIFY(window.scale() > fitted);
        window.edit();
        QVERIFY(ImageEditor::instance()->isVisible());
    }

    void maskOffersNothingToDoWithAPicture_data() { addOpenings(); }

    void maskOffersNothingToDoWithAPicture()
    {
        QFETCH(Opening, opening);

        ChatFiles files;
        // Only a thumbnail is written, no original, so the window has something to show but still
        // counts as not operable.
        files.writeThumbnail(QStringLiteral("wait"), picture(QSize(60, 40)));
        ChatImageWindow window(opening, files);
        window.load(QStringLiteral("wait"));
        QVERIFY(!window.operable());

        MenuWatcher menus;
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(300, 250));
        QApplication::sendEvent(window.widget(), &click);
        // The chat window has a menu for one message only.
        QCOMPARE(menus.lastMenu(),
                 opening == Opening::ChatList ? QStringList()
                                              : QStringList { textById("ID_Copy") });

        // Rejects whatever dialog might open, so a wrongly accepted action fails on the count
        // below instead of blocking the test.
        WhenShown dialogs("QDialog", [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        window.save();
        window.share();
        window.saveToCloud();
        window.print();
        window.edit();
        // Lets a dialog that was only posted to the event loop appear before the count is read.
        QCoreApplication::processEvents();
        QCOMPARE(dialogs.count(), 0);
        QVERIFY(!ImageEditor::instance()->isVisible());
    }

    void finishedDownloadSetsTheRestoreButton_data() { addOpenings(); }

    void finishedDownloadSetsTheRestoreButton()
    {
        QFETCH(Opening, opening);

        ChatFiles files;
        ChatImageWindow window(opening, files);
        window.load(QStringLiteral("big"));
        // The small mask is shown 1:1: nothing to switch to.
        QVERIFY(!button(window.widget(), "btnRestore")->isEnabled());

        // Written after the load, so the window can learn of the file only through
        // finishDownload(); there is no second load.
        files.writeOriginal(QStringLiteral("big"), picture(QSize(1500, 1500)));
        window.finishDownload();
        QVERIFY(window.operable());
        // 1500 x 1500 is larger than the window, so fitted and original size differ and the
        // restore button has something to switch between.
        QVERIFY(window.fitScale() < 1.0);
        QVERIFY(button(window.widget(), "btnRestore")->isEnabled());
        QCOMPARE(button(window.widget(), "btnRestore")->property("isFit").toBool(), false);
    }

    void hiddenDescriptionTakesNoRoom_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("load");

        // The loaders differ: only the chat window takes a single message and only the classroom
        // window a list of paths, which makes three rows for each.
        for (const char *load : { "folder", "message", "list" })
            QTest::addRow("chat, %s", load) << "chat" << load;
        for (const char *load : { "folder", "list", "paths" })
            QTest::addRow("classroom, %s", load) << "classroom" << load;
    }

    void hiddenDescriptionTakesNoRoom()
    {
        QFETCH(QString, window);
        QFETCH(QString, load);

        ChatFiles files;
        QTemporaryDir dir;
        const QString page = files.directory() + QStringLiteral("/page.png");
        QVERIFY(picture(QSize(300, 200)).save(page));
        // Kept in a folder of its own, apart from page.png, so that the folder load finds this
        // picture alone.
        const QString photo = dir.filePath(QStringLiteral("photo.png"));
        QVERIFY(picture(QSize(1500, 1500)).save(photo));
        files.writeOriginal(QStringLiteral("photo"), picture(QSize(1500, 1500)));
        // 2000 letters are enough to push the description to its largest height, 68 + 8 = 76,
        // which is checked before the second load. Without that, a height of 0 afterwards would
        // not show that anything was taken back.
        const QList<QPair<QString, QString>> described { { page, QString(2000, 'w') } };

        std::unique_ptr<QWidget> shown;
        QTextEdit *description = nullptr;
        double fit = 0;
        if (window == QLatin1String("chat")) {
            auto chat = std::make_unique<ChatImagePreview>();
            chat->load(described, 0);
            QCOMPARE(Probe::description(*chat)->maximumHeight(), 68 + 8);
            ChatMsgPtr msg = files.chatImage(1, QStringLiteral("photo"), 100, false);
            QList<ChatMsgPtr> msgs { msg };
            if (load == QLatin1String("folder"))
                chat->load(dir.path(), QStringLiteral("photo"));
            else if (load == QLatin1String("message"))
                chat->load(msg);
            else
                chat->load(msgs, 0);
            description = Probe::description(*chat);
            fit = Probe::fitScale(*chat);
            // Moving the pointer hands over ownership but leaves the window where it is, so
            // description stays valid while shown lives.
            shown = std::move(chat);
        } else {
            auto classroom = std::make_unique<ImagePreview>(nullptr, true);
            classroom->load(described, 0);
            QCOMPARE(Probe::description(*classroom)->maximumHeight(), 68 + 8);
            QList<ChatInClassMessagePtr> msgs { files.classroomImage(1, 10, 0, 7, "photo", false) };
            if (load == QLatin1String("folder"))
                classroom->load(dir.path(), QStringLiteral("photo"));
            else if (load == QLatin1String("paths"))
                classroom->load(0, QList<QString> { photo });
            else
                classroom->load(0, msgs);
            description = Probe::description(*classroom);
            fit = Probe::fitScale(*classroom);
            shown = std::move(classroom);
        }
        // isHidden() asks for the description's own state, so the answer does not depend on
        // whether the window is on the screen.
        QVERIFY(description->isHidden());
        QCOMPARE(description->maximumHeight(), 0);
        QCOMPARE(shown->size(), QSize(708, 600));
        // 504 / 1500 is 0.336. Room still kept for the old description would leave less for the
        // picture and give a smaller scale; the tolerance only allows for rounding.
        QVERIFY2(qAbs(fit - 504.0 / 1500) < 1e-9, qPrintable(QString::number(fit)));
    }
};

ORV_TEST_MAIN(tst_PreviewWindow)

#include "tst_previewwindow.moc"
