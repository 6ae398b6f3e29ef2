/*
 * Checks the context menu of a shown picture: which entries it offers for a kind of picture, what
 * they send, what Copy puts on the clipboard, how a QR code is acted on and how a file is saved. A
 * test usually says through MenuWatcher which entry to take, then calls ShowMenuByPath or
 * ShowMenuByPixmap and reads the result as soon as the call returns. Message boxes and opened
 * links are recorded by watchers. The clipboard and the copy's file with its fixed name are shared
 * by all tests; init() resets the clipboard, while the file stays until a test replaces it.
 */
#include "desktoplinks.h"
#include "orvtest.h"

#include "canvas/imagepreviewmenu.h"
#include "hub/imsignalobject.h"
#include "hub/textbyid.h"
#include "linktrap.h"
#include "menuwatcher.h"
#include "messageboxwatcher.h"

#include "orvsettings.h"
#include "orvutilsimage.h"
#include "orvutilsqrcode.h"

#include <QClipboard>
#include <QColorSpace>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

// A white picture of the given size with a QR code of text painted in at
// offset (none when text is empty), as a photo of a poster would hold one.
QImage picture(const QSize &size, const QString &text = QString(), const QPoint &offset = {})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!text.isEmpty()) {
        QPainter painter(&image);
        // The code is drawn at its own size from the offset on, so the picture must be large
        // enough to hold it whole.
        painter.drawImage(offset,
                          QImage::fromData(OrvUtils::genQrCode(text, 1, Qt::black,
                                                               QStringLiteral("#FFFFFF"))));
    }
    return image;
}

QString tempCopyPath()
{
    // Asked for on each call and not stored, so that it follows the TMPDIR set in initTestCase.
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation)
            + QStringLiteral("/veltra_tempimg_forcopy.png");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty. Two missing files would therefore compare
    // equal, so one side should be known to exist.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Entries by their short names, in the menu's order, as the user reads them.
QStringList entryTexts(const QString &names)
{
    // A short name without a row here would hand a null id to textById, so a new menu entry needs
    // its row before a test can name it.
    static const QMap<QString, const char *> ids {
        { QStringLiteral("Copy"), "ID_Copy" },
        { QStringLiteral("SaveAs"), "ID_SAVE_SaveAs" },
        { QStringLiteral("Transmit"), "ID_imagepreviewmenu_Transmit" },
        { QStringLiteral("SaveToCloud"), "ID_imagepreviewmenu_SaveToCloud" },
        { QStringLiteral("QR"), "ID_imagepreviewmenu_IdentifyQRCode" },
        { QStringLiteral("Edit"), "ID_Edit" },
        { QStringLiteral("Delete"), "ID_Delete" },
    };
    QStringList texts;
    // SkipEmptyParts makes an empty string an empty list; otherwise it would split into one empty
    // name.
    for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        texts << textById(ids.value(name));
    return texts;
}

using Menu = ImagePreviewMenu;

} // namespace

class tst_ImagePreviewMenu : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run, so tests that must not see each other's pictures use different
    // file names.
    QTemporaryDir m_dir;
    // Parent of the menus and never shown itself; as a member it outlives the menus, which are
    // locals of the tests.
    QWidget m_view;
    // file, smb and ftp are listed beside the web schemes, so that identifyQRCode would notice a
    // link of theirs being opened.
    DesktopLinks m_urls { { "http", "https", "file", "smb", "ftp", "mailto" } };

    QString writePicture(const QString &name, const QImage &image, const char *format = nullptr)
    {
        // Without a format Qt picks one from the file name's suffix.
        const QString path = m_dir.filePath(name);
        // The helper returns a path, so it cannot use QVERIFY, which leaves with a plain return;
        // qFatal ends the run instead.
        if (!image.save(path, format))
            qFatal("cannot write a test picture");
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The copy's file has a fixed name in the temporary folder: keep it
        // apart from other test runs on this machine.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("tmp")));
        // Has to happen before the first copy, since the temporary folder is looked up from this
        // variable.
        qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(QStringLiteral("tmp"))));
    }

    void init()
    {
        m_urls.opened.clear();
        // Runs before each test and each data row. The text marks an untouched clipboard, which
        // entrySignals checks for.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    void entriesByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("withCode");
        // A set of entry flags the menu must leave out, even where the type would offer them; 0
        // withholds nothing.
        QTest::addColumn<int>("withheld");
        QTest::addColumn<QString>("entries");

        QTest::newRow("chat image") << 0 << false << 0 << "Copy SaveAs Transmit Edit";
        QTest::newRow("chat image with a code") << 0 << true << 0 << "Copy SaveAs Transmit QR Edit";
        QTest::newRow("cloud file with a code") << 1 << true << 0 << "Copy SaveAs Transmit QR Edit";
        QTest::newRow("note with a code") << 4 << true << 0 << "Copy SaveAs Transmit QR Edit";
        // These pictures hold a code too, but for the types from here to the schedule row the
        // entry for it must still be missing.
        QTest::newRow("canvas") << 2 << true << 0 << "Copy SaveAs Transmit";
        QTest::newRow("canvas, local") << 6 << true << 0 << "Copy SaveAs Transmit";
        QTest::newRow("shared cloud file") << 7 << true << 0 << "Copy SaveAs Transmit";
        QTest::newRow("canvas, deletable") << 3 << true << 0 << "Copy SaveAs Transmit Edit Delete";
        QTest::newRow("schedule") << 5 << true << 0 << "Copy SaveAs SaveToCloud Edit";
        QTest::newRow("unknown type") << 8 << true << 0 << "";
        QTest::newRow("negative type") << -1 << true << 0 << "";
        // Type 1 with a code would offer Copy, SaveAs, Transmit, QR and Edit; the two flags take
        // out Transmit and Edit, and the rest keep their order.
        QTest::newRow("refused share and edit")
                << 1 << true << int(Menu::TransmitEntry | Menu::EditEntry) << "Copy SaveAs QR";
        QTest::newRow("refused save to cloud")
                << 5 << false << int(Menu::SaveToCloudEntry | Menu::EditEntry) << "Copy SaveAs";
    }

    void entriesByType()
    {
        QFETCH(int, type);
        QFETCH(bool, withCode);
        QFETCH(int, withheld);
        QFETCH(QString, entries);

        // Set up before the menu is shown, so that the popup is caught as it opens.
        MenuWatcher menus;
        Menu menu(&m_view);
        menu.setWithheldEntries(Menu::MenuEntries(withheld));
        const QPixmap pixmap = QPixmap::fromImage(picture(
                QSize(400, 300), withCode ? QStringLiteral("hello") : QString(), QPoint(40, 20)));
        menu.ShowMenuByPixmap(pixmap, QPoint(100, 120), Menu::PARENT_TYPE(type), 0, 0, QString());

        // An empty list stands for no popup at all, so there is no last menu to look at and the
        // row ends here.
        if (entries.isEmpty()) {
            QCOMPARE(menus.count(), 0);
            return;
        }
        QCOMPARE(menus.count(), 1);
        QCOMPARE(menus.lastMenu(), entryTexts(entries));
        QCOMPARE(menus.lastPosition(), QPoint(100, 120));
    }

    void nothingToShow()
    {
        MenuWatcher menus;
        Menu menu(&m_view);
        // For a canvas, Copy sends doCopy, so the spy shows that no entry acted although no menu
        // came up.
        QSignalSpy copy(&menu, &Menu::doCopy);
        menu.ShowMenuByPath(QString(), QPoint(10, 10), Menu::CHAT_IMAGE, 0, 0);
        menu.ShowMenuByPixmap(QPixmap(), QPoint(10, 10), Menu::CANVAS, 0, 0, QString());
        QCOMPARE(menus.count(), 0);
        QCOMPARE(copy.count(), 0);
    }

    void entrySignals_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("signal");

        QTest::newRow("save as") << 0 << "SaveAs"
                                 << "doSave";
        QTest::newRow("transmit") << 1 << "Transmit"
                                  << "doShare";
        QTest::newRow("edit") << 4 << "Edit"
                              << "doEdit";
        QTest::newRow("delete") << 3 << "Delete"
                                << "doDelete";
        QTest::newRow("save to cloud") << 5 << "SaveToCloud"
                                       << "signal_saveToCloud";
        QTest::newRow("canvas copy") << 2 << "Copy"
                                     << "doCopy";
        QTest::newRow("deletable canvas copy") << 3 << "Copy"
                                               << "doCopy";
        QTest::newRow("local canvas copy") << 6 << "Copy"
                                           << "doCopy";
    }

    void entrySignals()
    {
        QFETCH(int, type);
        QFETCH(QString, entry);
        QFETCH(QString, signal);

        Menu menu(&m_view);
        // One spy per signal, under the signal's name. The loop below wants one call for the
        // expected signal and none for the others, so an entry that sends two signals fails.
        QMap<QString, QSignalSpy *> spies {
            { "doCopy", new QSignalSpy(&menu, &Menu::doCopy) },
            { "doSave", new QSignalSpy(&menu, &Menu::doSave) },
            { "doShare", new QSignalSpy(&menu, &Menu::doShare) },
            { "doEdit", new QSignalSpy(&menu, &Menu::doEdit) },
            { "doDelete", new QSignalSpy(&menu, &Menu::doDelete) },
            { "signal_saveToCloud", new QSignalSpy(&menu, &Menu::signal_saveToCloud) },
        };
        MenuWatcher menus;
        // The choice is stated first, because the menu opens and is answered while
        // ShowMenuByPixmap runs.
        menus.choose(entryTexts(entry).first());
        menu.ShowMenuByPixmap(QPixmap::fromImage(picture(QSize(50, 50))), QPoint(1, 1),
                              Menu::PARENT_TYPE(type), 0, 0, QString());

        for (auto it = spies.cbegin(); it != spies.cend(); ++it)
            QCOMPARE(it.value()->count(), it.key() == signal ? 1 : 0);
        // The canvases copy for themselves: the clipboard is theirs to fill.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        qDeleteAll(spies);
    }

    void copyOfAFileKeepsItsBytes()
    {
        const QImage image = picture(QSize(120, 80));
        const QString jpeg = writePicture(QStringLiteral("photo.jpg"), image, "JPG");
        Menu menu(&m_view);
        MenuWatcher menus;
        menus.choose(textById("ID_Copy"));
        menu.ShowMenuByPath(jpeg, QPoint(1, 1), Menu::CHAT_IMAGE, 11, 22);

        // The pasted file is the JPEG byte for byte, whatever its name says.
        QCOMPARE(fileBytes(tempCopyPath()), fileBytes(jpeg));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->urls(), QList<QUrl> { QUrl::fromLocalFile(tempCopyPath()) });
        QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), QSize(120, 80));
        const QJsonObject rich
                = QJsonDocument::fromJson(data->data(OrvUtils::richImageMimeType())).object();
        // The ids 11 and 22 go in as numbers and must come out as JSON strings: toString() gives
        // an empty string for a JSON number.
        QCOMPARE(rich.value("shareId").toString(), QStringLiteral("11"));
        QCOMPARE(rich.value("shareUid").toString(), QStringLiteral("22"));
        QCOMPARE(rich.value("kind").toInt(), 1);
        QCOMPARE(rich.value("text").toString(), QString());
    }

    void copyOfAPicture_data()
    {
        QTest::addColumn<int>("type");
        // 0 means that no rich data may be on the clipboard; another number is the "kind" expected
        // in its JSON.
        QTest::addColumn<int>("richKind");

        QTest::newRow("cloud file") << 1 << 2;
        QTest::newRow("note") << 4 << 0;
        QTest::newRow("schedule") << 5 << 0;
        QTest::newRow("shared cloud file") << 7 << 0;
    }

    void copyOfAPicture()
    {
        QFETCH(int, type);
        QFETCH(int, richKind);

        // A single flat colour that must come back exactly, which also shows that the copy is
        // written without loss.
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        Menu menu(&m_view);
        MenuWatcher menus;
        menus.choose(textById("ID_Copy"));
        menu.ShowMenuByPixmap(QPixmap::fromImage(image), QPoint(1, 1), Menu::PARENT_TYPE(type), 5,
                              6, QStringLiteral("https://cloud.example/file/5"));

        const QImage written(tempCopyPath());
        QCOMPARE(written.size(), QSize(64, 48));
        QCOMPARE(written.pixelColor(10, 10), QColor(10, 200, 30));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QCOMPARE(data->urls(), QList<QUrl> { QUrl::fromLocalFile(tempCopyPath()) });
        // The file link is there for all these types, the rich format just for the cloud file,
        // whose JSON is read below.
        QCOMPARE(data->hasFormat(OrvUtils::richImageMimeType()), richKind != 0);
        if (richKind) {
            const QJsonObject rich
                    = QJsonDocument::fromJson(data->data(OrvUtils::richImageMimeType())).object();
            QCOMPARE(rich.value("kind").toInt(), richKind);
            // The link given as the last argument of ShowMenuByPixmap travels as the text of the
            // rich data.
            QCOMPARE(rich.value("text").toString(), QStringLiteral("https://cloud.example/file/5"));
        }
    }

    void secondCopyReplacesTheFirst()
    {
        const QString first = writePicture(QStringLiteral("first.png"), picture(QSize(30, 30)));
        const QString second
                = writePicture(QStringLiteral("second.jpg"), picture(QSize(40, 20)), "JPG");
        Menu menu(&m_view);
        MenuWatcher menus;
        menus.choose(textById("ID_Copy"));
        menu.ShowMenuByPath(first, QPoint(1, 1), Menu::CHAT_IMAGE, 0, 0);
        QCOMPARE(fileBytes(tempCopyPath()), fileBytes(first));
        menus.choose(textById("ID_Copy"));
        menu.ShowMenuByPath(second, QPoint(1, 1), Menu::CHAT_IMAGE, 0, 0);
        // The second picture is a JPEG of another size, so bytes left over from the first would
        // show in this comparison.
        QCOMPARE(fileBytes(tempCopyPath()), fileBytes(second));
    }

    void copyIsTheUsersAlone_data()
    {
        QTest::addColumn<bool>("byPath");
        QTest::addColumn<QString>("before");

        // Two ways of copying times two things found at the copy's name make four rows; the file
        // is copied in one way and written from a pixmap in the other, and both must behave alike.
        for (bool byPath : { true, false }) {
            const char *how = byPath ? "by path" : "by pixmap";
            QTest::addRow("%s, a file there", how) << byPath << "file";
            QTest::addRow("%s, a link there", how) << byPath << "link";
        }
    }

    // The temporary folder is everybody's: the copy is made anew for the
    // user alone, and a link left at its name is replaced, never followed.
    void copyIsTheUsersAlone()
    {
        QFETCH(bool, byPath);
        QFETCH(QString, before);

        // Earlier tests leave their copy here; it has to go before a link can be put at the same
        // name.
        QFile::remove(tempCopyPath());
        // Stays null in the rows with a plain file, and otherwise has to live until the victim is
        // checked below.
        std::unique_ptr<LinkTrap> trap;
        if (before == QLatin1String("link")) {
            trap = std::make_unique<LinkTrap>(tempCopyPath(), m_dir.filePath("victim.txt"));
            QVERIFY(trap->armed());
        } else {
            QFile f(tempCopyPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
            // Others may read this old file. The new copy must not take over that permission,
            // which writing into the existing file would do.
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        }
        const QImage image = picture(QSize(30, 20));
        const QString path = writePicture(QStringLiteral("alone.png"), image);
        Menu menu(&m_view);
        MenuWatcher menus;
        menus.choose(textById("ID_Copy"));
        if (byPath)
            menu.ShowMenuByPath(path, QPoint(1, 1), Menu::CHAT_IMAGE, 0, 0);
        else
            menu.ShowMenuByPixmap(QPixmap::fromImage(image), QPoint(1, 1), Menu::CLOUD_FILE, 0, 0,
                                  QString());

        if (trap)
            QVERIFY(trap->victimKept());
        // Checked in all four rows: whatever stood at the name before, a file that its owner alone
        // may use must be there afterwards.
        QVERIFY(LinkTrap::ownerOnlyFile(tempCopyPath()));
        QCOMPARE(QImage(tempCopyPath()).size(), QSize(30, 20));
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->urls(),
                 QList<QUrl> { QUrl::fromLocalFile(tempCopyPath()) });
    }

    void copyWithoutItsFileOffersThePicture()
    {
        // A folder in the file's place: it can be neither removed nor
        // written, as another user's file could not.
        QFile::remove(tempCopyPath());
        QVERIFY(QDir().mkdir(tempCopyPath()));
        Menu menu(&m_view);
        MenuWatcher menus;
        menus.choose(textById("ID_Copy"));
        menu.ShowMenuByPixmap(QPixmap::fromImage(picture(QSize(30, 20))), QPoint(1, 1),
                              Menu::CLOUD_FILE, 0, 0, QString());
        // Taken away before the checks, because a failed check returns at once and would leave the
        // folder in the way of later copies.
        QVERIFY(QDir().rmdir(tempCopyPath()));
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        // With no file written, a link to it would lead nowhere, so the clipboard offers just the
        // picture itself.
        QVERIFY(!data->hasUrls());
        QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), QSize(30, 20));
    }

    void copyTagsOnlyUntaggedPictures_data()
    {
        QTest::addColumn<bool>("tagged");
        QTest::addColumn<int>("primaries");

        // Qt describes Display P3 by the primaries DciP3D65, so finding them again shows that the
        // tag was not overwritten with sRGB.
        QTest::newRow("Display P3 kept") << true << int(QColorSpace::Primaries::DciP3D65);
        QTest::newRow("none becomes sRGB") << false << int(QColorSpace::Primaries::SRgb);
    }

    void copyTagsOnlyUntaggedPictures()
    {
        QFETCH(bool, tagged);
        QFETCH(int, primaries);

        QImage image = picture(QSize(20, 20));
        if (tagged)
            image.setColorSpace(QColorSpace::DisplayP3);
        // The colour space travels inside the PNG, so the menu meets the tag, or its absence, when
        // it loads the file.
        const QString path = writePicture(QStringLiteral("space.png"), image);
        Menu menu(&m_view);
        MenuWatcher menus;
        menus.choose(textById("ID_Copy"));
        menu.ShowMenuByPath(path, QPoint(1, 1), Menu::CHAT_IMAGE, 0, 0);

        const QImage copied
                = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
        QCOMPARE(int(copied.colorSpace().primaries()), primaries);
    }

    void identifyQRCode_data()
    {
        QTest::addColumn<QString>("text");
        // What the chosen entry must lead to, in a short form that identifyQRCode builds from
        // everything it recorded.
        QTest::addColumn<QString>("outcome");

        // The link carries both sn and cid. The class named by sn comes first; cid alone, as in
        // the next row, opens the course.
        QTest::newRow("class and course link") << "https://school.example/join?sn=C123&cid=77"
                                               << "class C123";
        QTest::newRow("course link") << "https://school.example/course?cid=77"
                                     << "course 77";
        QTest::newRow("user card") << "https://school.example/card?userSecretKey=k9"
                                   << "contact k9";
        QTest::newRow("web page") << "https://example.com/page?a=1"
                                  << "opened";
        QTest::newRow("plain http page") << "http://example.com/"
                                         << "opened";
        // A link that is neither http nor https is not opened; its text is shown in a message box,
        // just like the plain text in the last row.
        QTest::newRow("local file") << "file:///etc/passwd"
                                    << "box";
        QTest::newRow("network share") << "smb://server/share/run.exe"
                                       << "box";
        QTest::newRow("ftp") << "ftp://files.example/x"
                             << "box";
        QTest::newRow("text") << "Room 204, third floor"
                              << "box";
    }

    void identifyQRCode()
    {
        QFETCH(QString, text);
        QFETCH(QString, outcome);

        // The hub is one shared object, so the spies are attached here to see just this row's
        // signals.
        ImSignalObject *hub = ImSignalObject::instance();
        QSignalSpy openClass(hub, &ImSignalObject::menuSearchOpenClass);
        QSignalSpy openCourse(hub, &ImSignalObject::menuSearchOpenCourse);
        QSignalSpy addContacts(hub, &ImSignalObject::menuAddContacts);
        QSignalSpy byKey(hub, &ImSignalObject::menuSearchUserBySecretKey);
        MessageBoxWatcher boxes;
        MenuWatcher menus;
        menus.choose(textById("ID_imagepreviewmenu_IdentifyQRCode"));
        Menu menu(&m_view);
        menu.ShowMenuByPixmap(QPixmap::fromImage(picture(QSize(500, 500), text, QPoint(100, 60))),
                              QPoint(1, 1), Menu::CLOUD_FILE, 0, 0, QString());

        QStringList seen;
        // The second argument adds a "!" when it is true, so the expected "class C123" also states
        // that it must be false.
        for (const QList<QVariant> &call : openClass)
            seen << QStringLiteral("class %1%2")
                            .arg(call.at(0).toString(), call.at(1).toBool() ? "!" : "");
        for (const QList<QVariant> &call : openCourse)
            seen << QStringLiteral("course %1").arg(call.at(0).toString());
        for (const QList<QVariant> &call : byKey) {
            // The contacts window is asked for once, with two empty strings, in the same step as
            // the search by key.
            QCOMPARE(addContacts.count(), 1);
            QCOMPARE(addContacts.first(), (QList<QVariant> { QString(), QString() }));
            seen << QStringLiteral("contact %1").arg(call.at(0).toString());
        }
        if (!m_urls.opened.isEmpty()) {
            QCOMPARE(m_urls.opened, QList<QUrl> { QUrl(text) });
            seen << QStringLiteral("opened");
        }
        if (!boxes.texts().isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList { text });
            seen << QStringLiteral("box");
        }
        // The list must hold exactly one outcome: a link that was opened and shown in a box as
        // well would give two entries and fail.
        QCOMPARE(seen, QStringList { outcome });
    }

    void saveImageCopiesTheFile()
    {
        const QString source = writePicture(QStringLiteral("keep.png"), picture(QSize(30, 20)));
        const QString target = m_dir.filePath(QStringLiteral("saved/keep copy.png"));
        QVERIFY(QDir().mkpath(QFileInfo(target).path()));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        // Closing writes the old content out, so the save really meets an existing file that it
        // has to replace.
        old.close();
        Menu menu(&m_view);
        MenuWatcher menus;
        // Nothing is chosen here; showing the menu tells it which file a later save has to copy.
        menu.ShowMenuByPath(source, QPoint(1, 1), Menu::CANVAS, 0, 0);

        // The slot is called by its name, and invokeMethod returns false if no slot fits the name
        // and argument. Within one thread the call runs directly, so the file can be read on the
        // next line.
        QVERIFY(QMetaObject::invokeMethod(&menu, "onSaveImage", Q_ARG(QString, target)));
        QCOMPARE(fileBytes(target), fileBytes(source));
        // The folder is remembered, not the file: for ".../saved/keep copy.png" it is ".../saved".
        QCOMPARE(OrvSettings::instance(QString())->getSaveAsFilesPath(),
                 QFileInfo(target).absolutePath());
    }

    void saveImageRefusesAFolderThatCannotBeWritten()
    {
        // saveImageCopiesTheFile stores a folder in the settings; without the reset the last check
        // here would find it.
        OrvTest::resetSettings();
        const QString source = writePicture(QStringLiteral("any.png"), picture(QSize(30, 20)));
        const QString target = m_dir.filePath(QStringLiteral("no such folder/any.png"));
        Menu menu(&m_view);
        MenuWatcher menus;
        menu.ShowMenuByPath(source, QPoint(1, 1), Menu::CANVAS, 0, 0);
        MessageBoxWatcher boxes;

        QVERIFY(QMetaObject::invokeMethod(&menu, "onSaveImage", Q_ARG(QString, target)));
        QCOMPARE(boxes.texts().size(), 1);
        // The message has to name the folder, so that the user can tell which place was refused.
        QVERIFY(boxes.texts().first().contains(QStringLiteral("no such folder")));
        QVERIFY(!QFile::exists(target));
        // A folder that failed must not be remembered for the next save.
        QVERIFY(OrvSettings::instance(QString())->getSetting("saveAsFilesPath").isNull());
    }

    void failedSaveKeepsTheOldFile()
    {
        const QString target = m_dir.filePath(QStringLiteral("precious.png"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("precious");
        old.close();
        Menu menu(&m_view);
        MenuWatcher menus;
        // The shown file is gone by the time the user picks a name.
        menu.ShowMenuByPath(m_dir.filePath(QStringLiteral("gone.png")), QPoint(1, 1), Menu::CANVAS,
                            0, 0);
        MessageBoxWatcher boxes;

        QVERIFY(QMetaObject::invokeMethod(&menu, "onSaveImage", Q_ARG(QString, target)));
        // The old file may go only once the new content is there, so a source that cannot be read
        // must leave it as it was.
        QCOMPARE(fileBytes(target), QByteArray("precious"));
        QCOMPARE(boxes.texts(), QStringList { textById("ID_SaveImage_Failed") });
    }

    void largePictureIsSearchedOnce()
    {
        // A 24-megapixel photo with a small code near one corner: a
        // downscaled search alone would lose it.
        const QPixmap photo = QPixmap::fromImage(
                picture(QSize(6000, 4000), QStringLiteral("https://example.com/poster"),
                        QPoint(5500, 3600)));
        // The counter runs on through all tests, so just the difference from here on says
        // something about this one.
        const quint64 before = OrvUtils::qrDecodeCount();
        Menu menu(&m_view);
        MenuWatcher menus;
        // The same pixmap is shown three times. The first search must be remembered, and the entry
        // still has to appear each time.
        for (int click = 0; click < 3; ++click) {
            menu.ShowMenuByPixmap(photo, QPoint(1, 1), Menu::CLOUD_FILE, 0, 0, QString());
            QVERIFY(menus.lastMenu().contains(textById("ID_imagepreviewmenu_IdentifyQRCode")));
        }
        QCOMPARE(OrvUtils::qrDecodeCount() - before, quint64(1));
    }

    void changedFileIsSearchedAgain()
    {
        const QString path = m_dir.filePath(QStringLiteral("changing.png"));
        QVERIFY(picture(QSize(300, 300), QStringLiteral("first"), QPoint(10, 10)).save(path));
        const quint64 before = OrvUtils::qrDecodeCount();
        Menu menu(&m_view);
        MenuWatcher menus;
        menu.ShowMenuByPath(path, QPoint(1, 1), Menu::CHAT_IMAGE, 0, 0);
        menu.ShowMenuByPath(path, QPoint(1, 1), Menu::CHAT_IMAGE, 0, 0);
        // Two calls on an unchanged file cost one search, so the first answer was used again.
        QCOMPARE(OrvUtils::qrDecodeCount() - before, quint64(1));

        // Downloaded again over the old file: a new picture at the same path.
        QVERIFY(picture(QSize(320, 300)).save(path));
        menu.ShowMenuByPath(path, QPoint(1, 1), Menu::CHAT_IMAGE, 0, 0);
        // The same path now holds another picture, so the path alone must not decide whether the
        // remembered answer still holds.
        QCOMPARE(OrvUtils::qrDecodeCount() - before, quint64(2));
        // The new picture has no code; an entry here would come from the answer kept for the old
        // one.
        QVERIFY(!menus.lastMenu().contains(textById("ID_imagepreviewmenu_IdentifyQRCode")));
    }
};

ORV_TEST_MAIN(tst_ImagePreviewMenu)

#include "tst_imagepreviewmenu.moc"
