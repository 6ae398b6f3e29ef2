/*
 * Checks how names from outside are turned into file names and how files meant for one user alone
 * are written. One table of names and expected results drives both the plain cleaning function and
 * the download, exam and editor code that takes such names, so these cannot drift apart. Other
 * tests look for a free name beside existing files, write to a path that is already occupied, and
 * follow a private temporary folder from creation to removal. initTestCase() runs first and points
 * TMPDIR into the shared scratch folder, on which the later temporary folders depend.
 */
#include "linktrap.h"
#include "orvtest.h"

#include "editor/editoroutputs_p.h"
#include "exam/examutils.h"
#include "filenames/filenames_p.h"
#include "filenames/privatefiles_p.h"
#include "webbridge/clouddownloads.h"

#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

namespace {

// The permission bits of path itself, never of what a link points at.
mode_t modeOf(const QString &path)
{
    struct stat info;
    // On failure every bit is set, so the masked value is 0777 and cannot pass for 0700.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return mode_t(-1);
    return info.st_mode;
}

// A file that cannot be opened gives the same empty array as an empty file, so compare the result
// with content that is not empty.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QFile goes out of scope on return, which flushes and closes it, so the bytes can be read
// back at once.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Names from servers, pages and chats made into file names, and the files
// written for the user alone.
class tst_FileNames : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void names_data();
    void names();
    void everyEntryCleans_data();
    void everyEntryCleans();
    void freeNames_data();
    void freeNames();

    void ownerOnly_data();
    void ownerOnly();
    void ownerOnlyRefusesWhatItCannotReplace();
    void privateTempFolder();

private:
    QTemporaryDir m_dir;
};

void tst_FileNames::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("tmp")));
    // QDir::tempPath() reads TMPDIR on Unix, so temporary folders made from here on land inside
    // m_dir and vanish with it. The folder has to exist before it is named here.
    qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(QStringLiteral("tmp"))));
}

// One table for every place a name from outside becomes a file name. An
// empty "safe" means nothing is left, and each place uses a name of its own.
void tst_FileNames::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");

    // Surrogate halves: a high one and a low one only form a character together and in that order.
    // Alone, either is invalid UTF-16 and has no proper form in an encoded file name.
    const QChar high(0xD800);
    const QChar low(0xDC00);
    QTest::newRow("plain") << "a.pdf"
                           << "a.pdf";
    QTest::newRow("parent") << "../x"
                            << "x";
    QTest::newRow("windows parent") << "..\\x"
                                    << "x";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "passwd";
    QTest::newRow("drive") << "C:\\x"
                           << "x";
    // With no separator there is nothing to cut off, so the colon is replaced and the letter
    // stays, unlike "C:\x" above.
    QTest::newRow("drive relative") << "C:x"
                                    << "C_x";
    QTest::newRow("folder") << "a/b"
                            << "b";
    // Only what follows the last separator counts, and here that is empty; the folder's name is
    // not used instead.
    QTest::newRow("a folder's end") << "pictures/"
                                    << "";
    // Windows reserves the device names in either case and also with a suffix, so they get an
    // underscore in front.
    QTest::newRow("device") << "CON"
                            << "_CON";
    QTest::newRow("device picture") << "CON.png"
                                    << "_CON.png";
    QTest::newRow("device in small letters") << "nul.txt"
                                             << "_nul.txt";
    // The blank before the suffix does not hide the device name, and it is kept in the result.
    QTest::newRow("device before a blank") << "aux .txt"
                                           << "_aux .txt";
    QTest::newRow("numbered device") << "COM1"
                                     << "_COM1";
    // The superscript one counts as a digit in a device name, just as the plain 1 in "COM1" does.
    QTest::newRow("superscript device")
            << QString("LPT") + QChar(0x00B9) + ".txt" << QString("_LPT") + QChar(0x00B9) + ".txt";
    // A device has a single digit, so two digits make an ordinary name that must stay untouched.
    QTest::newRow("no device") << "COM10.png"
                               << "COM10.png";
    QTest::newRow("longer than a device") << "CONSOLE.png"
                                          << "CONSOLE.png";
    // On NTFS the colon would address a stream inside photo.png; replaced, the whole text is one
    // plain name.
    QTest::newRow("hidden stream") << "photo.png:hidden"
                                   << "photo.png_hidden";
    QTest::newRow("reserved characters") << "a\"b|c.png"
                                         << "a_b_c.png";
    // Seven characters become seven underscores: each is replaced on its own, and runs are not
    // merged.
    QTest::newRow("every reserved character") << "<>:\"|?*.png"
                                              << "_______.png";
    QTest::newRow("line breaks") << "a\r\nb.png"
                                 << "a__b.png";
    // The broken half must not keep the separators behind it from being found, or the ".." parts
    // would survive.
    QTest::newRow("half a pair, then folders up") << QString(high) + "/../../../escaped.png"
                                                  << "escaped.png";
    QTest::newRow("half a pair, then folders up the other way")
            << QString(low) + "\\..\\..\\escaped.png"
            << "escaped.png";
    // One half, six reserved characters and two line breaks give nine underscores.
    QTest::newRow("half a pair among reserved characters") << QString(high) + "<>:|?*\r\n.png"
                                                           << "_________.png";
    QTest::newRow("a low half alone") << QString("a") + low + "b.png"
                                      << "a_b.png";
    QTest::newRow("two high halves") << QString("a") + high + high + ".png"
                                     << "a__.png";
    // A high half followed by a low one is a valid character, so the check for lone halves must
    // leave it alone.
    QTest::newRow("a whole pair") << QString("a") + QChar(0xD83D) + QChar(0xDE00) + ".png"
                                  << QString("a") + QChar(0xD83D) + QChar(0xDE00) + ".png";
    QTest::newRow("only dots") << ".."
                               << "";
    QTest::newRow("one dot") << "."
                             << "";
    QTest::newRow("three dots") << "..."
                                << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("trailing dot") << "a.pdf."
                                  << "a.pdf";
    // Blanks beyond ASCII are trimmed too, and the dot they were covering must then go as well.
    QTest::newRow("dot before an ideographic space")
            << QString("a.pdf.") + QChar(0x3000) << "a.pdf";
    QTest::newRow("dot before a line separator") << QString("a.pdf.") + QChar(0x2028) << "a.pdf";
    // Dots and blanks alternate at the end, so trimming has to go on until neither is left; one
    // pass for each kind would stop early.
    QTest::newRow("blanks and dots mixed") << QString("a.pdf .") + QChar(0x3000) + ". "
                                           << "a.pdf";
    QTest::newRow("leading blanks") << "  b.pdf"
                                    << "b.pdf";
    // A leading dot is part of the name and stays, while the leading blanks above are dropped.
    QTest::newRow("hidden file") << ".profile"
                                 << ".profile";
}

void tst_FileNames::names()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(FileNames::safeName(name), safe);
}

// The places that take names from outside all give the names of the one
// table, or their own name where nothing is left.
void tst_FileNames::everyEntryCleans_data()
{
    // A row added to the table is checked for the callers as well.
    names_data();
}

void tst_FileNames::everyEntryCleans()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    // Downloads fall back to a fixed name, while ExamUtils below hands the empty name back.
    const QString download = safe.isEmpty() ? QStringLiteral("download") : safe;
    QCOMPARE(CloudDownloads::safeFileName(name), download);
    QCOMPARE(CloudDownloads::targetInFolder(m_dir.path(), name), m_dir.filePath(download));
    QCOMPARE(ExamUtils::getFileName(name), safe);

    // With nothing left, the editor makes up a name with fourteen digits in it, so only its
    // pattern can be checked.
    const QString output = EditorOutputs::bareName(name);
    if (safe.isEmpty())
        QVERIFY2(QRegularExpression(QStringLiteral("^Veltra_\\d{14}\\.jpg$"))
                         .match(output)
                         .hasMatch(),
                 qPrintable(output));
    else
        QCOMPARE(output, safe);
    // The editor's output stays in its private folder however ".." is read.
    EditorOutputs outputs;
    const QString path = outputs.nextPath(name);
    QCOMPARE(QFileInfo(path).fileName(), output);
    // The first absolutePath() gives the folder of the file and the second its parent, so the file
    // lies exactly one folder below the root.
    QCOMPARE(QFileInfo(QFileInfo(path).absolutePath()).absolutePath(), outputs.root());
    // cleanPath() changes a path that holds "..", "." or doubled separators, so equality shows
    // there are none.
    QCOMPARE(QDir::cleanPath(path), path);
}

void tst_FileNames::freeNames_data()
{
    // "existing" files are created on disk, while "taken" names are only passed in as a list of
    // paths. Both kinds must be avoided.
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("free");

    QTest::newRow("free") << QStringList {} << QStringList {} << "a.pdf"
                          << "a.pdf";
    QTest::newRow("existing") << QStringList { "a.pdf" } << QStringList {} << "a.pdf"
                              << "a(1).pdf";
    QTest::newRow("existing (1) too")
            << QStringList { "a.pdf", "a(1).pdf" } << QStringList {} << "a.pdf"
            << "a(2).pdf";
    // Taken names are compared without regard to case, since some file systems would treat the two
    // as one file.
    QTest::newRow("taken in another case") << QStringList {} << QStringList { "A.PDF" } << "a.pdf"
                                           << "a(1).pdf";
    QTest::newRow("no suffix") << QStringList { "README" } << QStringList {} << "README"
                               << "README(1).";
    // The number goes before the last suffix only, so "b.txt" counts as the base name.
    QTest::newRow("two suffixes") << QStringList { "b.txt.pdf" } << QStringList {} << "b.txt.pdf"
                                  << "b.txt(1).pdf";
    // Written to, it would write wherever it points.
    QTest::newRow("a link that points nowhere")
            << QStringList { "link a.pdf" } << QStringList {} << "a.pdf"
            << "a(1).pdf";
}

void tst_FileNames::freeNames()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, taken);
    QFETCH(QString, name);
    QFETCH(QString, free);
    // A new folder for each row keeps the files of one row from occupying names in the next.
    QTemporaryDir dir;
    for (const QString &file : existing) {
        // "link a.pdf" makes a link named a.pdf; mid(5) drops the five characters of "link ". Its
        // target "gone" is never created, so a check that follows links would call the name free.
        if (file.startsWith(QLatin1String("link ")))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(file.mid(5))));
        else
            QVERIFY(write(dir.filePath(file), "old"));
    }
    QStringList takenPaths;
    for (const QString &file : taken)
        takenPaths << dir.filePath(file);
    QCOMPARE(FileNames::freeName(dir.filePath(name), takenPaths), dir.filePath(free));
}

// What is at the path before (nothing, a file, a link to a file of the
// user's) never shapes what is written: a new file only its owner reads.
void tst_FileNames::ownerOnly_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("how");

    // Three ways of writing times three starting states give nine rows.
    for (const char *how : { "bytes", "picture", "copy" }) {
        QTest::addRow("%s, nothing there", how) << "nothing" << QString(how);
        QTest::addRow("%s, a file there", how) << "file" << QString(how);
        QTest::addRow("%s, a link there", how) << "link" << QString(how);
    }
}

void tst_FileNames::ownerOnly()
{
    QFETCH(QString, before);
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.png"));
    // Kept until the end so that the link's target can be looked at after the write; null in the
    // rows without a link.
    std::unique_ptr<LinkTrap> trap;
    if (before == QLatin1String("file")) {
        QVERIFY(write(path, "old"));
    } else if (before == QLatin1String("link")) {
        trap = std::make_unique<LinkTrap>(path, dir.filePath(QStringLiteral("victim.txt")));
        QVERIFY(trap->armed());
    }

    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The source is saved with default permissions, so the copy has to get its own rather than
    // inherit these.
    const QString source = dir.filePath(QStringLiteral("source.png"));
    QVERIFY(image.save(source));
    if (how == QLatin1String("bytes"))
        QVERIFY(PrivateFiles::writeOwnerOnly(path, QByteArray("new")));
    else if (how == QLatin1String("picture"))
        QVERIFY(PrivateFiles::writeOwnerOnly(path, image, "png"));
    else
        QVERIFY(PrivateFiles::copyOwnerOnly(source, path));

    if (trap)
        QVERIFY(trap->victimKept());
    // This also covers the row with an old file, whose wider permissions must not survive the
    // write.
    QVERIFY(LinkTrap::ownerOnlyFile(path));
    if (how == QLatin1String("bytes"))
        QCOMPARE(bytesOf(path), QByteArray("new"));
    else if (how == QLatin1String("picture"))
        QCOMPARE(QImage(path).pixelColor(1, 1), QColor(Qt::red));
    else
        QCOMPARE(bytesOf(path), bytesOf(source));
}

void tst_FileNames::ownerOnlyRefusesWhatItCannotReplace()
{
    QTemporaryDir dir;
    // A folder stands for what cannot be removed, as another user's file in
    // a shared folder.
    const QString path = dir.filePath(QStringLiteral("out.png"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out.png")));
    // A message announced here must arrive, or the test fails, so the warning is checked along
    // with the return value. It has to be announced before the call.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot create")));
    QVERIFY(!PrivateFiles::writeOwnerOnly(path, QByteArray("new")));
    QVERIFY(QFileInfo(path).isDir());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot read")));
    QVERIFY(!PrivateFiles::copyOwnerOnly(dir.filePath(QStringLiteral("none")),
                                         dir.filePath(QStringLiteral("copy.png"))));
    // A source that cannot be read must not leave an empty target behind.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("copy.png"))));
}

void tst_FileNames::privateTempFolder()
{
    QString root;
    QString first;
    {
        PrivateTempFolder folder(QStringLiteral("orv-test"));
        // Nothing is created until the first path is asked for, so root() is still empty here and
        // is read again below.
        QCOMPARE(folder.root(), QString());
        first = folder.nextPath(QStringLiteral("../photo.png"), QStringLiteral("untitled.jpg"));
        // The same name a second time is not numbered; it gets another folder instead.
        const QString second = folder.nextPath(QStringLiteral("photo.png"), QString());
        const QString untitled = folder.nextPath(QStringLiteral(".."), QStringLiteral("u.jpg"));
        root = folder.root();
        QVERIFY(root.startsWith(QDir::tempPath() + QStringLiteral("/orv-test-")));
        // The mask drops the file type bits that lstat() reports together with the permissions.
        QCOMPARE(modeOf(root) & 0777, mode_t(0700));
        // Each path in a folder of its own, named as the name allows.
        QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("photo.png"));
        QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("photo.png"));
        QCOMPARE(QFileInfo(untitled).fileName(), QStringLiteral("u.jpg"));
        QVERIFY(QFileInfo(first).absolutePath() != QFileInfo(second).absolutePath());
        for (const QString &path : { first, second, untitled })
            QCOMPARE(QFileInfo(QFileInfo(path).absolutePath()).absolutePath(), root);
        // With a file inside, the removal below has to cope with a folder that is not empty.
        QVERIFY(write(first, "output"));
    }
    // Gone with the object, with what was written in it.
    QVERIFY(!QFileInfo::exists(first));
    QVERIFY(!QFileInfo::exists(root));
}

ORV_TEST_MAIN(tst_FileNames)
#include "tst_filenames.moc"
