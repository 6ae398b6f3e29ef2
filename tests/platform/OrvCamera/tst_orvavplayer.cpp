#include "orvtest.h"

#include "orvavplayer.h"

#include <QTemporaryDir>

#include <cmath>

class tst_OrvAVPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsAndPlaysMuted();
    void loadErrors_data();
    void loadErrors();
    void aNewFileVoidsAnEarlierLoad();
    void deletedWhileLoadingIsSafe();
};

void tst_OrvAVPlayer::loadsAndPlaysMuted()
{
    QObject owner;
    auto *player = new OrvAVPlayer(&owner, QVariantMap());
    QCOMPARE(player->parent(), &owner);
    QSignalSpy loaded(player, &OrvAVPlayer::loaded);
    QSignalSpy failed(player, &OrvAVPlayer::error);
    player->setFile(OrvTest::mediaPath("red.mp4"));
    QCOMPARE(player->durationF(), 0.0);
    player->load();
    QVERIFY(loaded.wait(5000));
    QVERIFY(failed.isEmpty());
    QVERIFY(player->isLoaded());
    QVERIFY(std::abs(player->durationF() - 1.0) < 0.15);
    QCOMPARE(player->videoSize(), QSize(160, 120));

    player->setVolume(0);
    QCOMPARE(player->volume(), 0.0);
    player->play();
    QVERIFY(player->isPlaying());
    QVERIFY(player->position() <= player->durationF());
}

void tst_OrvAVPlayer::loadErrors_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("errorNo");

    QTest::newRow("missing") << "absent.mp4" << QByteArray() << -ENOENT;
    QTest::newRow("no file set") << QString() << QByteArray() << -EINVAL;
    QTest::newRow("not a video") << "text.mp4" << QByteArray("not a video at all") << 0;
}

void tst_OrvAVPlayer::loadErrors()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(int, errorNo);

    QTemporaryDir dir;
    const QString file = fileName.isEmpty() ? QString() : dir.filePath(fileName);
    if (!content.isEmpty()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    OrvAVPlayer player;
    QSignalSpy loaded(&player, &OrvAVPlayer::loaded);
    QSignalSpy failed(&player, &OrvAVPlayer::error);
    player.setFile(file);
    player.load();
    QVERIFY(failed.wait(5000));
    const auto error = failed.at(0).at(0).value<ORVAVPlayerError>();
    if (errorNo)
        QCOMPARE(error.error(), errorNo);
    else
        QVERIFY(error.error() < 0);
    QVERIFY(!error.ffmpegErrorString().isEmpty());
    QVERIFY(loaded.isEmpty());
    QVERIFY(!player.isLoaded());
    player.play();
    QVERIFY(!player.isPlaying());
}

void tst_OrvAVPlayer::aNewFileVoidsAnEarlierLoad()
{
    OrvAVPlayer player;
    QSignalSpy loaded(&player, &OrvAVPlayer::loaded);
    QSignalSpy failed(&player, &OrvAVPlayer::error);
    player.setFile(QStringLiteral("/nonexistent/clip.mp4"));
    player.load();
    player.setFile(OrvTest::mediaPath("blue.mp4"));
    player.load();
    QVERIFY(loaded.wait(5000));
    QCoreApplication::processEvents();
    QCOMPARE(loaded.size(), 1);
    QVERIFY(failed.isEmpty());
}

void tst_OrvAVPlayer::deletedWhileLoadingIsSafe()
{
    QObject context;
    bool answered = false;
    auto *player = new OrvAVPlayer;
    connect(player, &OrvAVPlayer::loaded, &context, [&] { answered = true; });
    player->setFile(OrvTest::mediaPath("red.mp4"));
    player->load();
    delete player;
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QVERIFY(!answered);
}

ORV_TEST_MAIN(tst_OrvAVPlayer)
#include "tst_orvavplayer.moc"
